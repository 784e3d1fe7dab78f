/*
 * Opens FreeType faces and shares them through a cache, and finds one system face for Chinese and
 * Japanese characters. load looks a face up by resolved path and index and opens it only when
 * nobody holds it any more. getFallback runs the search at most once per language setting and
 * keeps the result in FallbackState, which setGlyphLanguage resets. The search ends in load too,
 * so a fallback face is shared like the others.
 */
#include "2d/FontFreeType.h"

#include "base/Macros.h"
#include "renderer/ResourcePath.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <utility>

extern char** environ;

namespace cocos2d {

namespace {

// Where Debian's fonts-noto-cjk puts the collection that holds the Chinese and Japanese faces.
const char* const kDebianCjkCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// The variable that names another font file for Chinese and Japanese (empty: none).
const char* const kCjkFontVariable = "QZ_CJK_FONT";
// A character every Chinese or Japanese font has ("文").
constexpr char32_t kProbeCharacter = 0x6587;

// resolved with a null face means that the search ran and found nothing; it keeps a failed search
// from being repeated for each label.
struct FallbackState {
    std::string language = "en";
    bool resolved = false;
    std::shared_ptr<FontFreeType> face;
};

FallbackState& fallbackState()
{
    static FallbackState state;
    return state;
}

std::string familyFor(const std::string& language)
{
    return language == "ja" ? "Noto Sans CJK JP" : "Noto Sans CJK SC";
}

// What fontconfig names for a family: the file and the face index, read from fc-match's
// output. The program is started without a shell; false when it cannot run or says nothing.
bool askFontconfig(const std::string& family, std::string& file, long& index)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "fc-match";
    std::string format = "-f%{file}\n%{index}\n";
    std::string pattern = family;
    char* argv[] = {program.data(), format.data(), pattern.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's copy of the write end had to be closed first: read reports the end of the
    // output only once no writer is left. Reading before waitpid also keeps the child from
    // blocking on a full pipe.
    std::string output;
    if (spawned == 0) {
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0 && output.size() < 4096;)
            output.append(buffer, size_t(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipeEnds[0]);
    const size_t lineEnd = output.find('\n');
    if (spawned != 0 || lineEnd == std::string::npos || lineEnd == 0) return false;
    file = output.substr(0, lineEnd);
    // The second line holds the index: "/a/b.ttc\n2\n" gives the file /a/b.ttc and index 2. Text
    // without digits gives 0.
    index = std::strtol(output.c_str() + lineEnd + 1, nullptr, 10);
    return true;
}

// The face of a collection whose family is the one asked for, else `fallbackIndex`.
long faceIndexOf(const std::string& file, const std::string& family, long fallbackIndex)
{
    FT_Library lib = FontFreeType::library();
    FT_Face probe = nullptr;
    // Index -1 asks FreeType only how many faces the file holds; each face is then opened in turn
    // to compare its family name.
    if (!lib || FT_New_Face(lib, file.c_str(), -1, &probe) != 0) return fallbackIndex;
    const long faces = probe->num_faces;
    FT_Done_Face(probe);
    for (long i = 0; i < faces; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), i, &face) != 0) continue;
        const bool match = face->family_name != nullptr && family == face->family_name;
        FT_Done_Face(face);
        if (match) return i;
    }
    return fallbackIndex;
}

std::shared_ptr<FontFreeType> findFallback(const std::string& language)
{
    const std::string family = familyFor(language);
    std::string file;
    long index = 0;
    // Once the variable is set it decides alone: if its file is missing or unsuitable, neither the
    // collection nor fc-match is tried.
    if (const char* chosen = std::getenv(kCjkFontVariable)) {
        file = chosen;
    } else if (isResourceFile(kDebianCjkCollection)) {
        file = kDebianCjkCollection;
    } else if (!askFontconfig(family, file, index)) {
        file.clear();
    }
    std::shared_ptr<FontFreeType> face;
    // index is still 0 unless fc-match supplied it, and serves only when no face in the file
    // carries the family name.
    if (!file.empty() && isResourceFile(file)) face = FontFreeType::load(file, faceIndexOf(file, family, index));
    if (face && face->hasGlyph(kProbeCharacter)) return face;
    log("no font for Chinese and Japanese characters (\"%s\" for %s): labels draw them with their own font",
        file.c_str(), family.c_str());
    return nullptr;
}

} // namespace

FontFreeType::~FontFreeType()
{
    // The object owns the face it was constructed with, hence the deleted copy operations: a copy
    // would free it twice.
    if (_face) FT_Done_Face(_face);
}

bool FontFreeType::hasGlyph(char32_t cp) const
{
    return _face != nullptr && FT_Get_Char_Index(_face, FT_ULong(cp)) != 0;
}

FT_Library FontFreeType::library()
{
    // Runs once; a failed start is remembered as null and not tried again.
    static FT_Library lib = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            log("FreeType could not be started");
            return FT_Library(nullptr);
        }
        return created;
    }();
    return lib;
}

std::shared_ptr<FontFreeType> FontFreeType::load(const std::string& path, long faceIndex)
{
    // Weak references let a face close with its last user. The expired entry stays in the map and
    // is overwritten when the same key is loaded again.
    static std::map<std::pair<std::string, long>, std::weak_ptr<FontFreeType>> faces;
    const std::string fullPath = resolveResourcePath(path);
    const auto key = std::make_pair(fullPath, faceIndex);
    auto found = faces.find(key);
    if (found != faces.end())
        if (auto face = found->second.lock()) return face;
    FT_Library lib = library();
    if (!lib) return nullptr;
    if (!isResourceFile(fullPath)) {
        log("font \"%s\" not found", path.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fullPath.c_str(), faceIndex, &face) != 0) {
        log("font \"%s\" is not a font FreeType can read", path.c_str());
        return nullptr;
    }
    auto shared = std::make_shared<FontFreeType>(face);
    faces[key] = shared;
    return shared;
}

void FontFreeType::setGlyphLanguage(const std::string& code)
{
    FallbackState& state = fallbackState();
    // Before the first search even the current code passes through, which is harmless as no face
    // has been stored yet.
    if (state.resolved && code == state.language) return;
    state.language = code;
    state.resolved = false;
    state.face.reset();
}

const std::string& FontFreeType::getGlyphLanguage()
{
    return fallbackState().language;
}

std::shared_ptr<FontFreeType> FontFreeType::getFallback()
{
    FallbackState& state = fallbackState();
    if (!state.resolved) {
        // Marked before the search, so a null result counts as an answer as well.
        state.resolved = true;
        state.face = findFallback(state.language);
    }
    return state.face;
}

} // namespace cocos2d
