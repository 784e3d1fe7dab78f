#pragma once
// The whole game walked through from the main menu, chapter by chapter. Each chapter is a test
// of its own on a fresh storage folder (one or more starts of the program, each in a process of
// its own); its pictures go to build/screenshots/whole-game/<NN>-<chapter>/ and the index page
// build/screenshots/whole-game/index.html shows every chapter's pictures in order with their
// step names, for a person to look through.

#include <string>
#include <vector>

#include "PlaySession.h"

namespace cocos2d {
class Node;
}

namespace playtest {

// The picture folder of a chapter ("<NN>-<chapter>"), emptied of an earlier run's pictures.
std::string wholeGameChapter(const std::string& repository, int number, const char* chapter);

// Whether the window box of a node (a title, a label, a button's text) shows something drawn
// over its background: enough pixels differ clearly from the box's most common colour.
bool glyphsShown(PlaySession& session, const Picture& picture, const cocos2d::Node* node);

// A picture checked as a screen with its real content: not black, not one colour, and, when a
// title is given, the title's glyphs drawn (a missing or hidden title fails).
void expectRealScreen(PlaySession& session, const Picture& picture, const std::string& step,
                      const cocos2d::Node* title = nullptr);

// The step's picture, checked as a screen with its real content: not black, not one colour,
// and, when a title is given, the title's glyphs drawn (a missing or hidden title fails).
Picture screenStep(PlaySession& session, const std::string& step, const cocos2d::Node* title = nullptr);

// A text as it stands in an HTML page (&, <, > and " escaped).
std::string htmlText(const std::string& text);

// Rewrites the index page from the chapters' folders (written whole, then renamed into place,
// so chapters that end at the same time do not mix their pages).
void writeWholeGameIndex(const std::string& repository);
// Puts "index.html" with the page in the folder: written whole, then renamed into place.
void writeIndexPage(const std::string& folder, const std::string& page);

// ---- what a screen shows (s9-wg-start) ----

// The texts of the shown labels under a node (the node itself included; a hidden node hides
// everything below it), depth first.
std::vector<std::string> shownTexts(const cocos2d::Node* root);
// The first shown label under a node whose text is `text`, or null.
cocos2d::Node* labelShowing(const cocos2d::Node* root, const std::string& text);
// The title of a screen: the first shown label under the node named "LabelTitle" or "Title"
// (the names the layouts give their titles) that has a text, else one whose name holds
// "Title"; null when there is none.
cocos2d::Node* titleLabel(const cocos2d::Node* root);
// The "Coming soon" notice, in the language of the moment, is nowhere on the running scene.
void expectNoComingSoon(const std::string& step);

} // namespace playtest
