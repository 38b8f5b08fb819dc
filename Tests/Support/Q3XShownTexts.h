// What a scene shows as text, and which of it is English although a
// translation exists: the texts of the labels, buttons, check boxes and the
// prompts of the text fields below a control, held against the program's
// translation table and a form's own table of texts.
#pragma once

#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x::test {

// The visible texts below ARoot (ARoot included), depth first.
inline void CollectShownTexts(const ui::Object& ARoot, std::vector<std::string>& ATexts) {
  std::vector<const ui::Object*> stack{&ARoot};
  while (!stack.empty()) {
    const ui::Object* o = stack.back();
    stack.pop_back();
    if (const auto* c = dynamic_cast<const ui::Control*>(o); c && !c->visible()) continue;
    std::string text;
    if (const auto* l = dynamic_cast<const ui::Label*>(o))
      text = l->text();
    else if (const auto* b = dynamic_cast<const ui::Button*>(o))
      text = b->text();
    else if (const auto* x = dynamic_cast<const ui::CheckBox*>(o))
      text = x->text();
    else if (const auto* e = dynamic_cast<const ui::Edit*>(o)) {
      if (const char* p = gtk_entry_get_placeholder_text(GTK_ENTRY(e->gtkWidget()))) text = p;
    }
    if (!text.empty()) ATexts.push_back(text);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
}

// English text -> its text in ALanguage (1 English, 2 French, ... as the
// table's columns after the key), for every row of the translation table
// that has one which differs.
inline std::map<std::string, std::string> TableTranslations(int ALanguage) {
  std::ifstream in(VEXLO_SOURCE_DIR "/Res/Translations/Strings.txt", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> r;
  std::istringstream rows(all);
  std::string row;
  while (std::getline(rows, row, '\n')) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    for (char ch : row) {
      if (ch == '\x01') {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += ch;
      }
    }
    cells.push_back(cell);
    if (static_cast<int>(cells.size()) <= ALanguage) continue;
    const std::string& english = cells[1];
    const std::string& translated = cells[static_cast<size_t>(ALanguage)];
    if (!translated.empty() && translated != english) r[english] = translated;
  }
  return r;
}

// The texts of AShown that are English texts of ATranslations (English ->
// translation); a number in a shown text stands for a "%d" of the table's.
inline std::vector<std::string> EnglishWithTranslation(
    const std::vector<std::string>& AShown, const std::map<std::string, std::string>& ATranslations) {
  std::vector<std::string> found;
  for (const std::string& text : AShown) {
    std::string pattern;
    for (size_t i = 0; i < text.size();) {
      if (text[i] >= '0' && text[i] <= '9') {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        pattern += "%d";
      } else {
        pattern += text[i++];
      }
    }
    if (ATranslations.contains(text) || ATranslations.contains(pattern)) found.push_back(text);
  }
  return found;
}

}  // namespace q3x::test
