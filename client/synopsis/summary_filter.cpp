// The page's filter column: each option sets or clears one bit of the filter terms, and the
// synopsis plays again with them from its start.
#include <cstring>

#include "client/synopsis/summary_player.h"
#include "client/synopsis/video_summary_ui.h"
#include "compat/uitk/button.h"

namespace {

enum EFilterWord { kKindWord, kColourWord, kSizeWord, kDirectionWord };

// A bit is unique only within its word: 1 is people in the kind word, small target in the size
// word and up in the direction word.
const struct {
    const char* name;
    EFilterWord word;
    int32_t bit;
} kFilterOptions[] = {
    {"filter_people_btn", kKindWord, 1},        {"filter_car_btn", kKindWord, 2},
    {"filter_object_btn", kKindWord, 4},        {"filter_black_btn", kColourWord, 0x1},
    {"filter_white_btn", kColourWord, 0x2},     {"filter_gray_btn", kColourWord, 0x4},
    {"filter_red_btn", kColourWord, 0x8},       {"filter_orange_btn", kColourWord, 0x10},
    {"filter_yellow_btn", kColourWord, 0x20},   {"filter_green_btn", kColourWord, 0x40},
    {"filter_cyan_btn", kColourWord, 0x80},     {"filter_blue_btn", kColourWord, 0x100},
    {"filter_magenta_btn", kColourWord, 0x200}, {"filter_smallTarget_btn", kSizeWord, 1},
    {"filter_bigTarget_btn", kSizeWord, 4},     {"filter_up_btn", kDirectionWord, 1},
    {"filter_down_btn", kDirectionWord, 2},     {"filter_left_btn", kDirectionWord, 4},
    {"filter_right_btn", kDirectionWord, 8},
};

// The pointer leads into the caller's terms, so a write through it changes them directly; it is
// good only as long as that object lives.
int32_t* Word(TOAFilterTerms* t, EFilterWord w) {
    switch (w) {
        case kKindWord: return &t->l32ObjTypeFilter;
        case kColourWord: return &t->l32ObjColorFilter;
        case kSizeWord: return &t->l32ObjSizeFilter;
        case kDirectionWord: return &t->l32ObjDirectionFilter;
    }
    return nullptr;
}

}  // namespace

// Makes the terms on first use, then puts the defaults back and releases the selected options, so
// that the column shows no filter the terms lack.
void CVideoSummaryUI::ResetFilterTerms() {
    if (!m_pTerms) m_pTerms = std::make_unique<TOAFilterTerms>();
    *m_pTerms = CWndVideoSummaryShow::DefaultTerms();
    for (const auto& o : kFilterOptions)
        if (auto* option = Ctl<COptionUI>(o.name); option && option->IsSelected()) option->Selected(false);
}

// Both the player and the terms must exist, as neither is checked here. PlaySummary also answers
// false when no object passes the terms, and the page then shows the stopped state.
void CVideoSummaryUI::PlayWithFilter() {
    if (m_pPlayer->PlaySummary(*m_pTerms))
        ShowPlayStarted(true);
    else
        ShowPlayStopped();
}

// True means the name belongs to the filter column, even when there is no player to play with;
// false leaves the click to other handlers.
bool CVideoSummaryUI::OnFilterClick(const std::string& name, CControlUI* sender) {
    if (name == "filter_clear_btn") {
        ResetFilterTerms();
        if (m_pPlayer) PlayWithFilter();
        return true;
    }
    for (const auto& o : kFilterOptions) {
        if (name != o.name) continue;
        if (!m_pTerms) ResetFilterTerms();
        auto* option = dynamic_cast<COptionUI*>(sender);
        if (!m_pPlayer || !option) return true;
        // Options of one word add up: with red on (0x8), selecting blue (0x100) gives 0x108, and
        // releasing red leaves 0x100. The other words keep their bits.
        int32_t* word = Word(m_pTerms.get(), o.word);
        *word = option->IsSelected() ? (*word | o.bit) : (*word & ~o.bit);
        PlayWithFilter();
        return true;
    }
    return false;
}
