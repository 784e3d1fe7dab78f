/*
 * Runs a laser emitter that the player turns and starts the laser puzzle from, and a variant
 * switched by electricity. Attaching makes one root beam, and the first update moves its start off
 * the entity's centre. Touches come in through onEntityEvent and either turn the beam or toggle
 * the puzzle. No separate flag records that the puzzle runs: the charge of the board's first
 * emitter stands for it, so charging the beams also hides the tips and makes the next long touch a
 * stop. The electric variant replaces the update with its own, which polls the electric field and
 * counts down a hold time.
 */
#include "components/laser/Component_LaserEmitter.h"

#include <cmath>
#include <string>

#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "components/laser/LaserControlHost.h"
#include "components/presentation/PresentationHost.h"
#include "elements/ElectroField.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"

namespace {

const StringHash kEmitterType("LaserEmitter");
const StringHash kEmitterRender("Render");
const StringHash kEmitterInvisible("Invisible");
constexpr int32_t kEmitterCreateMode = 2;
// The tip stands this many layout points above the emitter's top.
constexpr float kEmitterTipRise = 15.0f;
constexpr float kEmitterTipFontSize = 24.0f;

// Adjusts the value in place, so dirIndex holds a checked direction before refreshDirection hands
// it to the beam.
void checkEmitterDir(int32_t& value)
{
    value = laser_dir::checked(value, "LaserEmitter");
}

// Null for a null entity, for one without the component, and for a component of another class, so
// callers test just the result.
Component_LaserEmitter* emitterOf(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_LaserEmitter*>(entity->getComponent(kEmitterType)) : nullptr;
}

// Every emitter of the board, those placed in this step too (a script places its emitters and
// charges them in one go).
template <class Each>
void forEachEmitter(EntityManager& entities, Each each)
{
    for (Entity* entity : entities.getEntitiesByTypes({kEmitterType}, true)) {
        if (Component_LaserEmitter* emitter = emitterOf(entity)) each(*emitter);
    }
}

bool isCreateMode(const GameBoard* board)
{
    return board != nullptr && board->getHost().getModeKind() == kEmitterCreateMode;
}

} // namespace

// The table is built once and shared by all emitters. The refresh entry is what carries a changed
// dirIndex over to the beam, which keeps a direction of its own.
const FieldTable* Component_LaserEmitter::fieldTable() const
{
    using C = Component_LaserEmitter;
    static const FieldTable table = FieldTable::of<C>(field::saved("dir", &C::dirIndex, 0).adjusted(checkEmitterDir),
                                                      field::saved("offsetLength", &C::offsetLength, 2.0f).notCopied(),
                                                      field::copiedBy<C>([](const C& from, C&) {
                                                          // This acts on the emitter copied from, not on the
                                                          // copy. Its next updateControlTip shows the tip
                                                          // again if the beam is still uncharged.
                                                          if (from.controlTip != nullptr)
                                                              from.controlTip->setVisible(false);
                                                      }),
                                                      field::refresh(&C::refreshDirection));
    return &table;
}

void Component_LaserEmitter::refreshDirection()
{
    if (beam != nullptr) beam->setDirection(dirIndex);
}

// The beam is made at the centre with direction 0. Neither the offset nor a restored direction is
// applied to its start here; the cleared started flag leaves that to the first update.
void Component_LaserEmitter::onAttach()
{
    controlTip = nullptr;
    offsetLength = 2.0f;
    Component_LaserBase::onAttach();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::LongTouch);
        owner->addListener(this, entity_events::Tap);
    }
    const float cx = owner != nullptr ? owner->getCenterX() : 0.0f;
    const float cy = owner != nullptr ? owner->getCenterY() : 0.0f;
    dirIndex = 0;
    beam = addRay(cx, cy, 0, LaserRay::ROOT_DEPTH, nullptr);
    beam->setStartCap(ROOT_START_CAP);
    // Marked on; the drawable is registered when the board is ready or the renderer is made.
    beam->on = true;
    started = false;
    inputLocked = false;
}

void Component_LaserEmitter::update(float dt)
{
    if (!started) {
        // Placed before the base update traces the beam, so that even the first trace begins at
        // the offset point. refreshDirection turns the beam without moving its start, so this call
        // also picks up a direction set since the attach.
        placeBeamStart();
        started = true;
    }
    Component_LaserBase::update(dt);
    updateControlTip();
}

void Component_LaserEmitter::onDetach()
{
    Component_LaserBase::onDetach();
    // The pointer does not own the beam, which belongs to the rays list; clearing it makes
    // isCharged, rotateBeam and placeBeamStart do nothing with a beam that is gone.
    beam = nullptr;
    removeControlTip();
}

void Component_LaserEmitter::onEntityEvent(const EntityEvent& event)
{
    Component_LaserBase::onEntityEvent(event);
    if (event.is(entity_events::Tap)) {
        rotateBeam();
    } else if (event.is(entity_events::LongTouch)) {
        startLaserControl();
    } else if (event.is(entity_events::SwapedOut)) {
        removeControlTip();
    }
}

void Component_LaserEmitter::placeBeamStart()
{
    if (beam == nullptr || owner == nullptr) return;
    const bool diagonal = beam->dir[0] != 0 && beam->dir[1] != 0;
    // On a diagonal both axes move, so each gets the offset times cos 45°. With an offset of 2 and
    // a dir of (1, 1) each axis moves about 1.41, and the start still lies 2 from the centre.
    const float d = diagonal ? offsetLength * std::cos(float(M_PI) / 4.0f) : offsetLength;
    beam->setStart(owner->getCenterX() + float(beam->dir[0]) * d, owner->getCenterY() + float(beam->dir[1]) * d);
}

// The beam turns first because placeBeamStart reads its new dir. dirIndex is then copied back from
// the beam, since that field is the one that gets saved.
void Component_LaserEmitter::rotateBeam()
{
    if (inputLocked || beam == nullptr) return;
    beam->rotate();
    dirIndex = beam->dirIndex;
    placeBeamStart();
    if (owner == nullptr) return;
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kEmitterRender)))
        render->setFrameIfPresent("ShowDir" + std::to_string(dirIndex));
}

void Component_LaserEmitter::startLaserControl()
{
    if (inputLocked) return;
    // The charge is tested before the mode, so a charged beam can be stopped in any mode, while a
    // start needs the create mode.
    if (isCharged()) {
        stopLaserControl(false);
        return;
    }
    if (isCreateMode(getBoard())) startPuzzle();
}

void Component_LaserEmitter::startPuzzle()
{
    ControlHost& control = ControlHost::get();
    // The undo state must be saved before the script starts and changes the board:
    // stopLaserControl returns to it. The camera view is stored along with it.
    control.saveUndoState();
    control.storeCameraView();
    LaserControlHost& host = LaserControlHost::get();
    host.leaveEraseMode();
    control.startScript(PUZZLE_SCRIPT);
    host.showPuzzleRunning(true);
    qz::tools::GlobalNotifier::getInstance().postEvent(STARTED_CONTROL_LASER);
}

// Outside the create mode this just posts the stop event. In the create mode the story is dropped
// and the controls are unlocked before the world is undone, and a fresh undo state is saved from
// the restored board afterwards. The undo replaces the board of the emitter that may have called
// this, so nothing here uses an emitter once it is sent.
void Component_LaserEmitter::stopLaserControl(bool onlyIfRunning)
{
    if (onlyIfRunning && !isLaserControlRunning()) return;
    LaserControlHost& host = LaserControlHost::get();
    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    if (isCreateMode(host.currentBoard())) {
        ControlHost& control = ControlHost::get();
        host.dropStory();
        control.unlockAll();
        // The mode undoes to the backup made when the puzzle started, before this returns.
        // The board this emitter lived on is retired, not deleted, until the next step.
        events.sendEvent(UNDO_REDO_WORLD);
        host.showPuzzleRunning(false);
        control.saveUndoState();
        control.storeCameraView();
    }
    events.postEvent(STOPPED_CONTROL_LASER);
}

bool Component_LaserEmitter::isLaserControlRunning()
{
    if (PlayerControl* control = ControlHost::get().getPlayerControl()) {
        // A controlled entity rules the puzzle out even when the beams are charged.
        if (control->getControlledEntity() != nullptr) return false;
    }
    return areLasersCharged();
}

bool Component_LaserEmitter::areLasersCharged()
{
    GameBoard* board = LaserControlHost::get().currentBoard();
    return board != nullptr && areLasersCharged(*board->getEntityManager());
}

// A locked emitter ignores both the tap and the long touch, as rotateBeam and startLaserControl
// test the flag themselves. Calling rotateBeam from code has no effect either while the lock is
// on.
void Component_LaserEmitter::setInputLocked(EntityManager& entities, bool lock)
{
    forEachEmitter(entities, [lock](Component_LaserEmitter& emitter) { emitter.inputLocked = lock; });
}

void Component_LaserEmitter::setLasersCharged(EntityManager& entities, bool on)
{
    forEachEmitter(entities, [on](Component_LaserEmitter& emitter) {
        if (emitter.beam != nullptr) emitter.beam->setCharged(on);
    });
}

bool Component_LaserEmitter::areLasersCharged(EntityManager& entities)
{
    const std::vector<Entity*> emitters = entities.getEntitiesByType(kEmitterType);
    if (emitters.empty()) return false;
    // One emitter answers for the whole board, because setLasersCharged gives them all the same
    // charge.
    const Component_LaserEmitter* first = emitterOf(emitters.front());
    return first != nullptr && first->isCharged();
}

bool Component_LaserEmitter::hasActiveLaserEmitter(const GameBoard& board)
{
    return areLasersCharged(*board.getEntityManager());
}

// ---------------------------------------------------------------- the control tip

void Component_LaserEmitter::createControlTip()
{
    PresentationHost& presentation = PresentationHost::get();
    // Without a running gameplay layer no tip is made, and controlTip stays null so that the next
    // update tries again.
    cocos2d::Node* layer = presentation.isGameplayRunning() ? presentation.getGameplayLayer() : nullptr;
    if (layer == nullptr) return;
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(TIP_FRAME);
    if (frame == nullptr) {
        // Tried again at every update; said once.
        if (!tipMissingLogged) {
            qz::tools::log("Component_LaserEmitter: couldn't find %s image of the control tip", TIP_FRAME);
            tipMissingLogged = true;
        }
        return;
    }
    controlTip = cocos2d::Node::create();
    // The extra reference keeps the pointer valid even if the layer drops its children first;
    // removeControlTip gives it back.
    controlTip->retain();
    cocos2d::Sprite* indicator = cocos2d::Sprite::createWithSpriteFrame(frame);
    indicator->setPosition(0.0f, 10.0f);
    indicator->setOpacity(0);
    indicator->runAction(cocos2d::RepeatForever::create(
        cocos2d::Sequence::create(cocos2d::FadeIn::create(0.4f), cocos2d::FadeOut::create(0.4f))));
    // Both loops last 0.8 seconds and stay in step: the indicator fades in while it sinks from 10
    // to 0 and fades out while it rises back.
    indicator->runAction(cocos2d::RepeatForever::create(
        cocos2d::Sequence::create(cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 0.0f)),
                                  cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 10.0f)))));
    controlTip->addChild(indicator);
    cocos2d::Label* text =
        cocos2d::Label::createWithTTF(Localization::getInstance().get(TIP_TEXT), TIP_FONT, kEmitterTipFontSize);
    // Anchored at its bottom edge, the text grows upwards from 24, so a longer, wrapped
    // translation does not run down into the indicator.
    text->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    text->setPosition(0.0f, 24.0f);
    text->setHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
    controlTip->addChild(text);
    layer->addChild(controlTip);
}

void Component_LaserEmitter::updateControlTip()
{
    if (controlTip == nullptr) createControlTip();
    if (controlTip == nullptr) return;
    if (isCharged()) {
        controlTip->setVisible(false);
        return;
    }
    cocos2d::Vec2 at;
    // The anchor (0.5, 1) is the middle of the box's top edge. If it can't be converted, the tip
    // keeps its former position.
    if (boxPointToLayout(owner, cocos2d::Vec2(0.5f, 1.0f), at)) controlTip->setPosition(at.x, at.y + kEmitterTipRise);
    controlTip->setVisible(true);
}

void Component_LaserEmitter::removeControlTip()
{
    if (controlTip == nullptr) return;
    // Removing the node drops the layer's reference and the release drops the one taken in
    // createControlTip; the order keeps the node alive through the first call.
    controlTip->removeFromParent();
    controlTip->release();
    controlTip = nullptr;
}

// ---------------------------------------------------------------- electric laser

void Component_ELaser::onAttach()
{
    Component_LaserEmitter::onAttach();
    powerHold = 0;
    beam->setOn(false);
    beam->setCharged(true);
}

// The fraction is cut off: a centre of (10.5, 7.9) gives cell (10, 7).
bool Component_ELaser::centreCell(int64_t& cx, int64_t& cy) const
{
    if (owner == nullptr) return false;
    cx = static_cast<int64_t>(std::trunc(owner->getCenterX()));
    cy = static_cast<int64_t>(std::trunc(owner->getCenterY()));
    return true;
}

// Calls the update of Component_LaserBase, not that of the emitter, so no control tip is ever made
// from here. Without a grid, an owner or a beam nothing happens, and the hold time does not run
// down either.
void Component_ELaser::update(float dt)
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    int64_t cx = 0, cy = 0;
    if (grid == nullptr || !centreCell(cx, cy) || beam == nullptr) return;
    // Signed coordinates let a neighbour at -1 be rejected before the cast to unsigned would turn
    // it into a huge index.
    const auto inside = [grid](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < int64_t(grid->getWidth()) && y < int64_t(grid->getHeight());
    };
    const int64_t around[5][2] = {{cx, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx + 1, cy}, {cx, cy - 1}};
    if (!started) {
        started = true;
        for (const auto& cell : around) {
            if (inside(cell[0], cell[1])) grid->addParticle(uint32_t(cell[0]), uint32_t(cell[1]), kEmitterInvisible);
        }
        placeBeamStart();
    }
    const ElectroField* electricity = board->getElectroField();
    if (electricity != nullptr) {
        // One cell in the middle of each side. Subtracting 1 stays on the last row or column the
        // box covers: y 10 with height 4 gives row 13, not 14.
        const int64_t edges[4][2] = {
            {cx, int64_t(std::trunc(owner->getY() + owner->getHeight() - 1.0f))},
            {cx, int64_t(std::trunc(owner->getY()))},
            {int64_t(std::trunc(owner->getX() + owner->getWidth() - 1.0f)), cy},
            {int64_t(std::trunc(owner->getX())), cy},
        };
        for (const auto& edge : edges) {
            if (inside(edge[0], edge[1]) &&
                electricity->isPoweredAdjacent(uint32_t(edge[0]), uint32_t(edge[1]), true)) {
                // One powered edge is enough, and power refills the hold time instead of adding to
                // it.
                powerHold = POWER_HOLD;
                break;
            }
        }
    }
    if (powerHold > 0) {
        // The count drops in the powered update too: 14 becomes 13 and the beam is on. Without
        // further power it stays on for 12 more updates, down to 1, and the next one reaches 0 and
        // switches it off. At 0 the block is skipped, so setOn is not repeated.
        --powerHold;
        beam->setOn(powerHold != 0);
    }
    Component_LaserBase::update(dt);
}

void Component_ELaser::onDetach()
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    int64_t cx = 0, cy = 0;
    // The started flag tells whether the walls were ever placed; without it there is nothing to
    // take back.
    if (started && grid != nullptr && centreCell(cx, cy)) {
        const int64_t around[5][2] = {{cx, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx + 1, cy}, {cx, cy - 1}};
        for (const auto& cell : around) {
            if (cell[0] < 0 || cell[1] < 0 || cell[0] >= int64_t(grid->getWidth()) ||
                cell[1] >= int64_t(grid->getHeight()))
                continue;
            Particle* particle = grid->getParticle(uint32_t(cell[0]), uint32_t(cell[1]));
            // The type is checked because a cell may by now hold another particle, which has to
            // stay.
            if (particle != nullptr && particle->getType() == kEmitterInvisible) grid->removeParticle(particle);
        }
    }
    Component_LaserEmitter::onDetach();
}

// The beam is charged from the attach on, so the inherited version would take each long touch for
// a request to stop the puzzle. Here it turns the beam as a tap does, and the input lock still
// holds.
void Component_ELaser::startLaserControl()
{
    rotateBeam();
}
