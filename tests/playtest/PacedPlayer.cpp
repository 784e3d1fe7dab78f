/*
 * Plays the game the way a person could: it looks at snapshots of what the window shows and
 * answers with keys, mouse and wheel at a limited pace. ScreenReader turns the board and the scene
 * tree into a Screen after each frame run through State::step, and State keeps the latest ones in
 * a ring. PacedPlayer::screen hands out the oldest of them, so decisions rest on what was visible
 * kReactionFrames ago. Presses, releases and wheel notches pass through State::change, which first
 * runs frames until the session's pace allows one more. Frames a route waits for must therefore go
 * through step, or the ring would miss them.
 */
#include "PacedPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIText.h"

namespace playtest::paced {

namespace {

using KeyCode = cocos2d::EventKeyboard::KeyCode;

// Screen::cell returns a reference, so its answer for no element has to be an object that outlives
// the call.
const std::string kNothing;
const StringHash kRender("Render");

// There is no default label, so compilers that check enum switches can report a Key left out here.
// A value outside the enum falls through to KEY_NONE.
KeyCode codeOf(Key key)
{
    switch (key) {
    case Key::A:
        return KeyCode::KEY_A;
    case Key::D:
        return KeyCode::KEY_D;
    case Key::S:
        return KeyCode::KEY_S;
    case Key::W:
        return KeyCode::KEY_W;
    case Key::J:
        return KeyCode::KEY_J;
    case Key::K:
        return KeyCode::KEY_K;
    case Key::L:
        return KeyCode::KEY_L;
    case Key::P:
        return KeyCode::KEY_P;
    case Key::X:
        return KeyCode::KEY_X;
    case Key::Space:
        return KeyCode::KEY_SPACE;
    case Key::Enter:
        return KeyCode::KEY_ENTER;
    case Key::Escape:
        return KeyCode::KEY_ESCAPE;
    case Key::Left:
        return KeyCode::KEY_LEFT_ARROW;
    case Key::Right:
        return KeyCode::KEY_RIGHT_ARROW;
    case Key::Up:
        return KeyCode::KEY_UP_ARROW;
    case Key::Down:
        return KeyCode::KEY_DOWN_ARROW;
    }
    return KeyCode::KEY_NONE;
}

// The length is tested first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix. The match is on characters, not on path parts: "ButtonDone" also fits a path
// ending in "BigButtonDone".
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// ---------------------------------------------------------------- what the window shows

class ScreenReader {
public:
    explicit ScreenReader(PlaySession& session) : session(session) {}

    // Refills a Screen that may hold an older frame, so the fields are reset before the early
    // returns in readBoard can leave them untouched. The element names are kept on purpose:
    // elementIndex goes on using them, and the cells refer to them by index.
    void read(Screen& out, int frame)
    {
        out.frame = frame;
        out.playing = false;
        out.view = Box();
        out.entities.clear();
        out.hud.clear();
        out.popups.clear();
        out.cellsX = out.cellsY = out.cellsWidth = out.cellsHeight = 0;
        out.cells.clear();
        readBoard(out);
        // This list runs parallel to out.popups while the tree is walked, so both must start empty
        // together.
        opened.clear();
        if (cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene()) {
            std::vector<std::string> names;
            walk(scene, out, -1, names);
        }
        // Must follow the walk: it needs the collected controls to drop empty popups, and the
        // matching entries in opened to rank them.
        orderPopups(out);
    }

private:
    void readBoard(Screen& out)
    {
        // Each pointer is taken only if the one before it exists, so outside a game this ends in
        // the return below with playing still false. The same happens when gameplay exists but
        // another scene is the current one.
        GameMode* mode = currentMode();
        GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
        ParticleGrid* cells = board != nullptr ? board->getGrid() : nullptr;
        KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
        if (Gameplay::getCurrent() == nullptr || BaseScene::getCurrent() != Gameplay::getCurrent() ||
            cells == nullptr || camera == nullptr)
            return;
        out.playing = true;
        const KRVCamera::Viewport& viewport = camera->getViewport();
        const cocos2d::Vec2 low = camera->screenToWorld(cocos2d::Vec2(viewport.x, viewport.y));
        const cocos2d::Vec2 high =
            camera->screenToWorld(cocos2d::Vec2(viewport.x + viewport.width, viewport.y + viewport.height));
        // The two converted corners may come in either order, hence the min and max. The result is
        // then cut to the grid, which keeps the cell lookups below within its bounds.
        const float x0 = std::max(0.0f, std::min(low.x, high.x));
        const float y0 = std::max(0.0f, std::min(low.y, high.y));
        const float x1 = std::min(float(cells->getWidth()), std::max(low.x, high.x));
        const float y1 = std::min(float(cells->getHeight()), std::max(low.y, high.y));
        // With the camera wholly off the grid the screen still counts as playing, but it has no
        // view, cells or entities.
        if (x1 <= x0 || y1 <= y0) return;
        out.view = Box{x0, y0, x1 - x0, y1 - y0};

        // Cells cut by the view's edge are included. A view from x 3.2 to 7.5 gives cellsX 3 and
        // cellsWidth 8 - 3 = 5, which is cells 3 to 7.
        out.cellsX = int(std::floor(x0));
        out.cellsY = int(std::floor(y0));
        out.cellsWidth = int(std::ceil(x1)) - out.cellsX;
        out.cellsHeight = int(std::ceil(y1)) - out.cellsY;
        out.cells.assign(size_t(out.cellsWidth) * size_t(out.cellsHeight), 0);
        for (int y = 0; y < out.cellsHeight; ++y)
            for (int x = 0; x < out.cellsWidth; ++x) {
                const Particle* particle = cells->getParticle(uint32_t(out.cellsX + x), uint32_t(out.cellsY + y));
                // A cell is seen when it is drawn: an element of a see-through colour is not.
                if (particle == nullptr || !particle->hasType() || particle->color.a == 0) continue;
                // Stored row by row with an index that starts at 1, since 0 is left to mean that
                // nothing is drawn there.
                out.cells[size_t(y) * size_t(out.cellsWidth) + size_t(x)] = elementIndex(out, particle->getType());
            }

        EntityManager* entities = board->getEntityManager();
        if (entities == nullptr) return;
        Entity* steered = entities->getActiveControllable();
        // An entity that could be controlled is not yet steered: it is marked only if controlling
        // agrees.
        if (steered != nullptr && !controlling(steered)) steered = nullptr;
        std::vector<std::pair<float, SeenEntity>> drawn;
        for (Entity* entity : entities->getLiveEntities()) {
            if (entity == nullptr || !entity->isEnabled()) continue;
            bool any = false;
            Box box;
            SeenEntity seen;
            // An entity can have several render components. Those that draw something are merged
            // into one box, and an entity with none of them is not seen at all.
            for (Component* component : entity->getComponents(kRender)) {
                auto* render = dynamic_cast<Component_Render*>(component);
                if (render == nullptr || !render->isEnabled() || !render->visible || render->getFrame() == nullptr ||
                    render->color.a == 0)
                    continue;
                // Seen where the picture is drawn, not where the entity's box is.
                float rect[4];
                if (!render->getDrawnRect(rect)) continue;
                const Box part{rect[0], rect[1], rect[2], rect[3]};
                if (!any) {
                    box = part;
                    // Facing and frame name are taken from the first drawn component; later ones
                    // only widen the box.
                    seen.facing = render->getDirection();
                    seen.frame = render->getFrameName();
                } else {
                    // Right and top are worked out before x and y move, because they depend on
                    // them. A box at x 2 of width 3 joined with a part at x 1 of width 2 keeps
                    // right 5 and gets x 1, width 4; moving x first would have lost a column.
                    const float right = std::max(box.right(), part.right());
                    const float top = std::max(box.top(), part.top());
                    box.x = std::min(box.x, part.x);
                    box.y = std::min(box.y, part.y);
                    box.width = right - box.x;
                    box.height = top - box.y;
                }
                any = true;
            }
            if (!any || !box.overlaps(out.view)) continue;
            seen.type = entity->getType().text();
            seen.box = box;
            seen.steered = entity == steered;
            drawn.emplace_back(entity->getZ(), std::move(seen));
        }
        // Compares z alone, and the sort is stable, so entities at equal z keep the order of the
        // live list. Screen::first and Screen::all pass this order on.
        std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [z, seen] : drawn) out.entities.push_back(std::move(seen));
    }

    // The popups as the player sees them stacked: the banners and leaving popups below, then the
    // scene's open popups from the lowest to the top one; those with nothing drawn (an idle
    // banner) are not seen.
    void orderPopups(Screen& out) const
    {
        BaseScene* scene = BaseScene::getCurrent();
        std::vector<std::pair<size_t, size_t>> ranks;
        for (size_t i = 0; i < out.popups.size(); ++i) {
            // Rank 0 is for popups not on the scene's stack; the others get their stack position
            // plus 1. With a stack of A, B and a walk that met B, a banner and A, the ranks are 2,
            // 0, 1 and the result is banner, A, B.
            size_t rank = 0;
            if (scene != nullptr) {
                const auto& stack = scene->getPopupStack().getPopups();
                const auto found = std::find(stack.begin(), stack.end(), opened[i]);
                if (found != stack.end()) rank = size_t(found - stack.begin()) + 1;
            }
            if (!out.popups[i].controls.empty()) ranks.emplace_back(rank, i);
        }
        std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<SeenPopup> ordered;
        ordered.reserve(ranks.size());
        for (const auto& [rank, index] : ranks) ordered.push_back(std::move(out.popups[index]));
        out.popups = std::move(ordered);
    }

    // Gives the element's place in this screen's name list, counted from 1, adding the name if it
    // is new. The list grows but is never reordered here, so indices already written into cells
    // stay right.
    uint16_t elementIndex(Screen& out, const StringHash& type)
    {
        // The lookup table is shared by all screens of the ring, while each screen has its own
        // name list. A remembered index is therefore trusted only if this screen holds the same
        // name at that place, which also catches two names with one hash.
        const auto found = known.find(type.hash());
        if (found != known.end() && found->second <= out.elements.size() &&
            out.elements[found->second - 1] == type.text())
            return found->second;
        for (size_t i = 0; i < out.elements.size(); ++i)
            if (out.elements[i] == type.text()) return known[type.hash()] = uint16_t(i + 1);
        out.elements.push_back(type.text());
        return known[type.hash()] = uint16_t(out.elements.size());
    }

    // The window box of a node's content, or false when it is not on the window.
    bool windowBox(const cocos2d::Node* node, Box& out) const
    {
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 a = session.windowPointOf(node, cocos2d::Vec2(0.0f, 0.0f));
        const cocos2d::Vec2 b = session.windowPointOf(node, cocos2d::Vec2(size.width, size.height));
        // The corners can swap sides on the way to window coordinates, so the box is built from
        // their minimum and distance to keep its width and height from going negative.
        out = Box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        const cocos2d::Size window = session.view()->getFrameSize();
        return out.overlaps(Box{0.0f, 0.0f, window.width, window.height}) ||
               (out.width == 0.0f && out.height == 0.0f && window.width > 0.0f);
    }

    // A button's own title wins; otherwise the first visible Text among the direct children is
    // used. Deeper descendants are not searched, and a control with neither gets an empty caption.
    static std::string captionOf(const cocos2d::Node* node)
    {
        if (const auto* button = dynamic_cast<const cocos2d::ui::Button*>(node)) {
            const std::string title = button->getTitleText();
            if (!title.empty()) return title;
        }
        for (const cocos2d::Node* child : node->getChildren())
            if (const auto* text = dynamic_cast<const cocos2d::ui::Text*>(child); text != nullptr && text->isVisible())
                return text->getString();
        return std::string();
    }

    // The controls below the node, into the popup of that index (-1: the head-up display).
    void walk(cocos2d::Node* node, Screen& out, int popup, std::vector<std::string>& names)
    {
        // A hidden node takes its whole subtree with it, so nothing below it reaches the screen.
        if (node == nullptr || !node->isVisible()) return;
        if (auto* shown = dynamic_cast<BasePopup*>(node)) {
            out.popups.push_back(SeenPopup{shown->layoutName(), {}});
            opened.push_back(shown);
            // The popup is remembered by index, not by reference, because a popup nested below it
            // may make the vector grow and move its elements.
            const int own = int(out.popups.size()) - 1;
            // Paths start afresh inside a popup, so its controls are named relative to it and not
            // to the scene.
            std::vector<std::string> ownNames;
            for (cocos2d::Node* child : node->getChildren()) walk(child, out, own, ownNames);
            return;
        }
        const bool named = !node->getName().empty();
        // Unnamed nodes add no part: "center", an unnamed node and "ButtonOK" give
        // "center/ButtonOK". The push is matched by the pop at the end, so no return may be put
        // between them.
        if (named) names.push_back(node->getName());
        SeenControl seen;
        bool record = false;
        // The order of these tests matters. A ui::Text is also a Widget, so it is tried first; a
        // touchable, named ImageView is taken as a button before the picture test can claim it. A
        // ui::Button counts even without a name.
        if (const auto* text = dynamic_cast<const cocos2d::ui::Text*>(node)) {
            seen.kind = SeenControl::Kind::Text;
            seen.text = text->getString();
            record = !seen.text.empty();
        } else if (const auto* label = dynamic_cast<const cocos2d::Label*>(node)) {
            seen.kind = SeenControl::Kind::Text;
            seen.text = label->getString();
            record = !seen.text.empty();
        } else if (const auto* widget = dynamic_cast<const cocos2d::ui::Widget*>(node);
                   widget != nullptr &&
                   (dynamic_cast<const cocos2d::ui::Button*>(node) != nullptr || (widget->isTouchEnabled() && named))) {
            seen.kind = SeenControl::Kind::Button;
            seen.text = captionOf(node);
            record = true;
        } else if (named && (dynamic_cast<const cocos2d::Sprite*>(node) != nullptr ||
                             dynamic_cast<const cocos2d::ui::ImageView*>(node) != nullptr)) {
            seen.kind = SeenControl::Kind::Picture;
            record = true;
        }
        // A node that fails this test is left out by itself, but its children are still walked,
        // since they may be drawn where it is not.
        if (record && node->getDisplayedOpacity() > 0 && windowBox(node, seen.window)) {
            for (const std::string& name : names) seen.path += (seen.path.empty() ? "" : "/") + name;
            if (popup >= 0)
                out.popups[size_t(popup)].controls.push_back(std::move(seen));
            else
                out.hud.push_back(std::move(seen));
        }
        for (cocos2d::Node* child : node->getChildren()) walk(child, out, popup, names);
        if (named) names.pop_back();
    }

    PlaySession& session;
    // Maps a type's hash to the index last given out for it, sparing most cells the search through
    // the names.
    std::unordered_map<int32_t, uint16_t> known;
    // The popup of each of the screen's popups while it is read.
    std::vector<const BasePopup*> opened;
};

} // namespace

// ---------------------------------------------------------------- Box, SeenPopup, Screen

bool Box::overlaps(const Box& other) const
{
    // The comparisons are strict, so boxes that merely touch do not overlap: one ending at x 2 and
    // one starting at x 2 are apart.
    return x < other.right() && other.x < right() && y < other.top() && other.y < top();
}

// Returns the first match in the order of the walk, parents before children. The pointer leads
// into this popup and is good only as long as its screen is not refilled.
const SeenControl* SeenPopup::find(const std::string& suffix, SeenControl::Kind kind) const
{
    for (const SeenControl& control : controls)
        if (control.kind == kind && endsWith(control.path, suffix)) return &control;
    return nullptr;
}

// Joins the texts in walk order, one to a line. PacedPlayer::dismiss compares the result to tell
// one line of a dialogue from the next.
std::string SeenPopup::allText() const
{
    std::string text;
    for (const SeenControl& control : controls)
        if (control.kind == SeenControl::Kind::Text) text += control.text + "\n";
    return text;
}

// Takes world cells, not positions within the view. A cell outside the view gives the same answer
// as one with nothing drawn, so absence here does not prove the cell is empty.
const std::string& Screen::cell(int x, int y) const
{
    const int column = x - cellsX;
    const int row = y - cellsY;
    if (column < 0 || row < 0 || column >= cellsWidth || row >= cellsHeight) return kNothing;
    const uint16_t index = cells[size_t(row) * size_t(cellsWidth) + size_t(column)];
    return index == 0 ? kNothing : elements[index - 1];
}

// Cells the box covers in part are counted too: x 2.5 with width 1 runs from floor 2 up to ceil 4,
// which is columns 2 and 3. What lies outside the view cannot add to the count of a named element.
int Screen::count(const std::string& element, const Box& where) const
{
    int n = 0;
    const int x0 = int(std::floor(where.x));
    const int y0 = int(std::floor(where.y));
    const int x1 = int(std::ceil(where.right()));
    const int y1 = int(std::ceil(where.top()));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += cell(x, y) == element ? 1 : 0;
    return n;
}

// The pointers lead into this screen's entity list, lowest z first, and are lost when the screen
// is refilled.
std::vector<const SeenEntity*> Screen::all(const std::string& type) const
{
    std::vector<const SeenEntity*> found;
    for (const SeenEntity& entity : entities)
        if (entity.type == type) found.push_back(&entity);
    return found;
}

const SeenEntity* Screen::first(const std::string& type) const
{
    for (const SeenEntity& entity : entities)
        if (entity.type == type) return &entity;
    return nullptr;
}

const SeenEntity* Screen::steered() const
{
    for (const SeenEntity& entity : entities)
        if (entity.steered) return &entity;
    return nullptr;
}

const SeenPopup* Screen::popup(const std::string& layout) const
{
    for (const SeenPopup& shown : popups)
        if (shown.layout == layout) return &shown;
    return nullptr;
}

bool Screen::endScreen() const
{
    return shows("NewVictoryScreen") || shows("DefeatScreen");
}

// Looks from the top popup down for the one that hides the level. ArcadeScreen ends the search
// with null, as it carries the head-up display, and whatever lies beneath it is not considered.
const SeenPopup* Screen::cover() const
{
    for (auto shown = popups.rbegin(); shown != popups.rend(); ++shown) {
        // A banner without its Done button comes and goes by itself.
        if (shown->layout == "NotificationsPopupIntro" && shown->button("ButtonDone") == nullptr) continue;
        return shown->layout == "ArcadeScreen" ? nullptr : &*shown;
    }
    return nullptr;
}

// The scene's own controls are searched before those of ArcadeScreen. An empty result means that
// no such text was seen, since empty texts are never recorded.
std::string Screen::hudText(const std::string& suffix) const
{
    for (const SeenControl& control : hud)
        if (control.kind == SeenControl::Kind::Text && endsWith(control.path, suffix)) return control.text;
    for (const SeenPopup& shown : popups)
        if (shown.layout == "ArcadeScreen")
            if (const SeenControl* control = shown.find(suffix, SeenControl::Kind::Text)) return control->text;
    return std::string();
}

// Counts the "Full" parts below a ContainerLife. Hidden nodes are not recorded, so a heart whose
// full picture is switched off drops out by itself. Without ArcadeScreen the answer is 0, which
// does not mean the hero is dead.
int Screen::hearts() const
{
    const SeenPopup* controls = popup("ArcadeScreen");
    if (controls == nullptr) return 0;
    int full = 0;
    for (const SeenControl& control : controls->controls)
        if (control.path.find("ContainerLife") != std::string::npos && endsWith(control.path, "/Full")) ++full;
    return full;
}

// ---------------------------------------------------------------- the player

struct PacedPlayer::State {
    State(PlaySession& session, std::function<void(const char*)> picture)
        : session(session), picture(std::move(picture)), reader(session)
    {
    }

    PlaySession& session;
    std::function<void(const char*)> picture;
    ScreenReader reader;
    // The screens of the last kReactionFrames + 1 frames, by frame number.
    std::vector<Screen> shown = std::vector<Screen>(size_t(kReactionFrames) + 1);
    // Counts the frames run by step since this player was made. It is separate from the session's
    // frame count, which the pace uses.
    int frame = 0;
    std::set<Key> keys;
    bool buttonHeld = false;
    int changes = 0;

    // Overwrites the oldest screen. With 13 slots, frame 13 lands in slot 0 again, where frame 0
    // was.
    void capture() { reader.read(shown[size_t(frame) % shown.size()], frame); }

    // Runs frames one at a time so that none goes by without a snapshot. A count of zero or less
    // does nothing.
    void step(int count)
    {
        for (int i = 0; i < count; ++i) {
            session.frames(1);
            ++frame;
            capture();
        }
    }

    // Waits, frames running, until one more change keeps within the pace; then counts it.
    void change()
    {
        // The wait comes first and the note second, so the change is booked on the frame in which
        // it really happens. Callers inject their input straight after this, without running
        // frames in between.
        step(session.pace().framesBefore(session.frameCount()));
        session.pace().note(session.frameCount());
        ++changes;
    }

    cocos2d::Vec2 windowOf(const Cell& at) const
    {
        Player player(session);
        return player.cell(at.x, at.y);
    }
};

PacedPlayer::PacedPlayer(PlaySession& session, std::function<void(const char* moment)> picture)
    : state(std::make_unique<State>(session, std::move(picture)))
{
    // Frame 0 is captured before any step, so the first screen a route gets is the one present
    // when the player was made.
    state->capture();
    // What the player sees from the first moment on was shown a reaction time ago.
    state->step(kReactionFrames);
}

PacedPlayer::~PacedPlayer()
{
    // Nothing stays pressed once the route has let go.
    cocos2d::GLView* view = state->session.view();
    if (view == nullptr) return;
    // The keys are let go directly and not through release, which would wait for the pace and run
    // more frames. The single frame at the end lets the game take in the releases.
    for (Key key : state->keys) view->injectKey(codeOf(key), false);
    if (state->buttonHeld) state->session.buttonUp(0);
    state->session.frames(1);
}

const Screen& PacedPlayer::screen() const
{
    // The returned reference is good only until the next frame. With a delay of 12 there are 13
    // slots: at frame 20 this gives frame 8 in slot 8, and frame 21 is written into that same
    // slot. Copy what has to outlast a wait.
    const int seen = std::max(0, state->frame - kReactionFrames);
    return state->shown[size_t(seen) % state->shown.size()];
}

int PacedPlayer::now() const
{
    return state->frame;
}

void PacedPlayer::wait(int frames)
{
    state->step(frames);
}

void PacedPlayer::waitSeconds(float seconds)
{
    // Counts 60 frames to the second and rounds to the nearest: 0.25 seconds are 15 frames.
    state->step(int(std::lround(seconds * 60.0f)));
}

// Looks before each frame and once more after the last, so a limit of 0 still gives one look. The
// condition gets the delayed screen, so the limit has to leave room for the reaction time.
bool PacedPlayer::waitUntil(const std::function<bool(const Screen&)>& seen, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (seen(screen())) return true;
        state->step(1);
    }
    return seen(screen());
}

void PacedPlayer::press(Key key)
{
    // A key already down is left alone and costs no change, so a route may ask for it again on
    // every turn of a loop.
    if (state->keys.count(key) != 0) return;
    state->change();
    state->keys.insert(key);
    if (cocos2d::GLView* view = state->session.view()) view->injectKey(codeOf(key), true);
}

void PacedPlayer::release(Key key)
{
    if (state->keys.count(key) == 0) return;
    state->change();
    state->keys.erase(key);
    if (cocos2d::GLView* view = state->session.view()) view->injectKey(codeOf(key), false);
}

bool PacedPlayer::held(Key key) const
{
    return state->keys.count(key) != 0;
}

void PacedPlayer::tap(Key key, int frames)
{
    press(key);
    // At least one frame lies between press and release, so the game gets to see the key down. The
    // hold can last longer than asked if the pace delays the release.
    wait(std::max(1, frames));
    release(key);
    wait(1);
}

// Moving the pointer runs no frames and does not count against the pace, unlike pressing a button.
void PacedPlayer::moveTo(const Cell& at)
{
    state->session.moveTo(state->windowOf(at));
}

void PacedPlayer::moveTo(const WindowPoint& at)
{
    state->session.moveTo(cocos2d::Vec2(at.x, at.y));
}

void PacedPlayer::buttonDown()
{
    if (state->buttonHeld) return;
    state->change();
    state->buttonHeld = true;
    state->session.buttonDown(0);
}

void PacedPlayer::buttonUp()
{
    if (!state->buttonHeld) return;
    state->change();
    state->buttonHeld = false;
    state->session.buttonUp(0);
}

void PacedPlayer::click(const Cell& at, int frames)
{
    // The pointer has to be in place before the button goes down, as the press carries no position
    // of its own.
    moveTo(at);
    buttonDown();
    wait(std::max(1, frames));
    buttonUp();
    wait(1);
}

void PacedPlayer::click(const WindowPoint& at, int frames)
{
    moveTo(at);
    buttonDown();
    wait(std::max(1, frames));
    buttonUp();
    wait(1);
}

// The whole path costs two changes, the press and the release. A path of one cell is a short click
// on it, and an empty one does nothing.
void PacedPlayer::drag(const std::vector<Cell>& path, int framesPerLeg)
{
    if (path.empty()) return;
    moveTo(path.front());
    buttonDown();
    wait(1);
    const int steps = std::max(1, framesPerLeg);
    for (size_t leg = 0; leg + 1 < path.size(); ++leg)
        for (int i = 1; i <= steps; ++i) {
            // Runs up to exactly 1, so each leg ends on its cell. From x 2 to x 6 in 4 steps the
            // pointer visits 3, 4, 5 and 6.
            const float t = float(i) / float(steps);
            moveTo(Cell{path[leg].x + (path[leg + 1].x - path[leg].x) * t,
                        path[leg].y + (path[leg + 1].y - path[leg].y) * t});
            wait(1);
        }
    buttonUp();
    wait(1);
}

// Each notch is a change of its own and gets a frame, so 3 notches take at least 3 frames after
// the move. The sign gives the direction; 0 just moves the pointer.
void PacedPlayer::wheel(const WindowPoint& at, int notches)
{
    moveTo(at);
    wait(1);
    for (int i = 0; i < std::abs(notches); ++i) {
        state->change();
        if (cocos2d::GLView* view = state->session.view()) view->injectScroll(0.0f, notches > 0 ? 1.0f : -1.0f);
        wait(1);
    }
}

namespace {

// Where the player would press on what covers the level: its Done, close or OK, else (a
// dialogue's line, a picture) anywhere on it.
std::optional<WindowPoint> pressPoint(const Screen& seen, const WindowPoint& anywhere)
{
    // An end screen yields no point, so dismiss never presses away a victory or defeat before the
    // route has seen it.
    const SeenPopup* cover = seen.endScreen() ? nullptr : seen.cover();
    if (cover == nullptr) return std::nullopt;
    // The order is the preference when several are shown. Both spellings of OK are listed because
    // the suffix match minds upper and lower case.
    for (const char* name : {"ButtonDone", "ButtonClose", "ButtonOK", "ButtonOk"})
        if (const SeenControl* button = cover->button(name)) return button->middle();
    return anywhere;
}

} // namespace

// Presses once on what covers the level and waits for it to change. False means that nothing was
// pressed: there was no cover, or it went away while being watched.
bool PacedPlayer::dismiss()
{
    const cocos2d::Size window = state->session.view()->getFrameSize();
    const WindowPoint anywhere{window.width * 0.5f, window.height * 0.62f};
    std::optional<WindowPoint> at = pressPoint(screen(), anywhere);
    if (!at) return false;
    // A popup coming in grows or slides: the player presses once it is seen standing still.
    for (int look = 0; look < 20; ++look) {
        wait(3);
        const std::optional<WindowPoint> again = pressPoint(screen(), anywhere);
        if (!again) return false;
        const bool still = std::fabs(again->x - at->x) < 1.0f && std::fabs(again->y - at->y) < 1.0f;
        at = again;
        if (still) break;
    }
    // What covers the level as the player saw it: its looks, to tell when it has changed.
    const SeenPopup* cover = screen().cover();
    // Layout and text are copied, since the click runs frames that refill the screen the cover
    // pointer leads into. The cover cannot be null here: pressPoint has just found it on the same
    // screen.
    const std::string layout = cover->layout;
    const std::string text = cover->allText();
    click(*at);
    waitUntil(
        [&](const Screen& after) {
            // A dialogue keeps its layout from line to line, so a changed text counts as gone too.
            // After 120 frames without a change dismiss still returns true, and the caller may try
            // again.
            const SeenPopup* now = after.cover();
            return now == nullptr || now->layout != layout || now->allText() != text;
        },
        120);
    return true;
}

void PacedPlayer::readOn(int maxFrames)
{
    // The limit is checked between dismissals, so one begun just before it can run past it.
    const int until = now() + maxFrames;
    while (now() < until) {
        if (!dismiss()) {
            if (screen().endScreen() || !screen().covered()) return;
            wait(1);
        }
    }
}

bool PacedPlayer::waitReadingOn(const std::function<bool(const Screen&)>& seen, int maxFrames)
{
    const int until = now() + maxFrames;
    while (now() < until) {
        // The condition is tested before anything is dismissed, so a route waiting for a certain
        // popup finds it still open.
        if (seen(screen())) return true;
        // dismiss can return false without running a frame; without this wait the frame count
        // would stand still and the loop would not end.
        if (!dismiss()) wait(1);
    }
    return seen(screen());
}

void PacedPlayer::picture(const char* moment)
{
    // The callback is optional: with none given, asking for a picture does nothing.
    if (state->picture) state->picture(moment);
}

// Counts presses, releases and wheel notches, not pointer moves. The releases made by the
// destructor are not included.
int PacedPlayer::changes() const
{
    return state->changes;
}

} // namespace playtest::paced
