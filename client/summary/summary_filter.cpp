// The page's filter column: each option sets or clears one bit of the filter terms, and the
// synopsis plays again with them from its start.
#include <cstring>

#include "client/summary/summary_player.h"
#include "client/summary/video_summary_ui.h"
#include "compat/uitk/button.h"
#include "compat/uitk/check_button.h"

namespace {

// Turns clicks in the filter column into filter terms and replays the synopsis with them.
// OnFilterClick is the entry: it handles the clear button, offers the name to OnRegionClick, and
// then looks it up in the option table, which says which word of the terms to change and which
// bit. The page keeps the four words in m_pTerms, while the player holds the regions and lines;
// PlayWithFilter joins the two for a new pass. The button images are set by hand and have to
// follow the player's editing state.
enum EFilterWord { kKindWord, kColourWord, kSizeWord, kDirectionWord };

// A bit has a meaning only within its word: 4 stands for an object, grey, a big target or left,
// depending on the word beside it. The names are matched against the clicked control and used to
// find the options for a reset, so they must equal the control names.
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

// The pointer leads into the caller's terms, so writing through it changes them directly.
// OnFilterClick does not test it for null, so a new filter word needs its own case here.
int32_t* Word(TOAFilterTerms* t, EFilterWord w) {
    switch (w) {
        case kKindWord: return &t->l32ObjTypeFilter;
        case kColourWord: return &t->l32ObjColorFilter;
        case kSizeWord: return &t->l32ObjSizeFilter;
        case kDirectionWord: return &t->l32ObjDirectionFilter;
    }
    return nullptr;
}

// The idle and the active image of the region and the crossing-line button.
constexpr const char* kRoiIdle = "res='582' restype='png' dest='3,3,29,25'";
constexpr const char* kRoiActive = "res='580' restype='png' dest='3,3,29,25'";
constexpr const char* kLineIdle = "res='577' restype='png' dest='3,3,29,25'";
constexpr const char* kLineActive = "res='578' restype='png' dest='3,3,29,25'";

}  // namespace

// Does nothing when the button is missing or already shows the image, so callers can set the state
// they want without asking for the present one.
void CVideoSummaryUI::SetButtonImage(const char* name, const char* image) {
    if (auto* b = SubCtl<CButtonUI>(this, name); b && std::strcmp(b->GetNormalImage(), image) != 0)
        b->SetNormalImage(image);
}

// Changes only the images; an edit that is running in the player goes on.
void CVideoSummaryUI::ResetRegionButtons() {
    SetButtonImage("filter_ROI_btn", kRoiIdle);
    SetButtonImage("filter_crossline_btn", kLineIdle);
}

// The region, crossing-line and confirm buttons and the boxes check box; false for others.
bool CVideoSummaryUI::OnRegionClick(const std::string& name) {
    if (name == "filter_ROI_btn") {
        // True means that the name belongs here, not that something was done, so OnFilterClick
        // stops its search even without a player.
        if (!m_pPlayer) return true;
        // The image is chosen before the toggle, while EditingRegions still tells the state before
        // the click: an edit that is on is about to end, so the button goes idle.
        if (m_pPlayer->EditingRegions())
            SetButtonImage("filter_ROI_btn", kRoiIdle);
        else if (m_pPlayer->Feeding())
            SetButtonImage("filter_ROI_btn", kRoiActive);
        // The two edit buttons are never left active together, so a click on one sets the other to
        // idle.
        SetButtonImage("filter_crossline_btn", kLineIdle);
        // If the toggle reports false and nothing is feeding, the button goes back to idle
        // whatever was set above.
        if (!m_pPlayer->ToggleRoiEdit() && !m_pPlayer->Feeding()) SetButtonImage("filter_ROI_btn", kRoiIdle);
    } else if (name == "filter_crossline_btn") {
        if (!m_pPlayer) return true;
        // Mirrors the region button: the state is read first, then the toggle is called.
        if (m_pPlayer->EditingLines())
            SetButtonImage("filter_crossline_btn", kLineIdle);
        else if (m_pPlayer->Feeding())
            SetButtonImage("filter_crossline_btn", kLineActive);
        SetButtonImage("filter_ROI_btn", kRoiIdle);
        if (!m_pPlayer->ToggleCrossLineEdit() && !m_pPlayer->Feeding())
            SetButtonImage("filter_crossline_btn", kLineIdle);
    } else if (name == "filter_confirm_btn") {
        if (!m_pPlayer) return true;
        // The toggles are called only for an edit that is on, because the same calls start one
        // when it is off. The feeding state is read after both, so the play controls show what the
        // player does once the edits have ended.
        if (m_pPlayer->EditingRegions()) {
            SetButtonImage("filter_ROI_btn", kRoiIdle);
            m_pPlayer->ToggleRoiEdit();
        }
        if (m_pPlayer->EditingLines()) {
            SetButtonImage("filter_crossline_btn", kLineIdle);
            m_pPlayer->ToggleCrossLineEdit();
        }
        if (m_pPlayer->Feeding())
            ShowPlayStarted(true);
        else
            ShowPlayStopped();
    } else if (name == "filter_rect_checkbox") {
        ApplyShowBoxes();
    } else {
        return false;
    }
    return true;
}

void CVideoSummaryUI::ApplyShowBoxes() {
    auto* check = SubCtl<CCheckButtonUI>(this, "filter_rect_checkbox");
    if (!m_pPlayer || !check) return;
    m_pPlayer->SetShowObjectBoxes(check->GetCheck());
    // Draws the present frame again so that the boxes appear or vanish without waiting for the
    // next one.
    m_pPlayer->RedrawFrame();
}

void CVideoSummaryUI::ResetFilterTerms() {
    if (!m_pTerms) m_pTerms = std::make_unique<TOAFilterTerms>();
    *m_pTerms = CWndVideoSummaryShow::DefaultTerms();
    // Only selected options are touched. The player is not told here; its own filter is cleared by
    // the caller.
    for (const auto& o : kFilterOptions)
        if (auto* option = SubCtl<COptionUI>(this, o.name); option && option->IsSelected()) option->Selected(false);
}

// Needs both the player and m_pTerms, which OnFilterClick makes sure of before the call.
void CVideoSummaryUI::PlayWithFilter() {
    // The words of the filter column with the regions and lines of the pass in use.
    TOAFilterTerms terms = m_pPlayer->CurrentTerms();
    // Only these four words are replaced in the copy. Passing m_pTerms itself would lose the
    // regions and lines drawn in the player.
    terms.l32ObjSizeFilter = m_pTerms->l32ObjSizeFilter;
    terms.l32ObjDirectionFilter = m_pTerms->l32ObjDirectionFilter;
    terms.l32ObjColorFilter = m_pTerms->l32ObjColorFilter;
    terms.l32ObjTypeFilter = m_pTerms->l32ObjTypeFilter;
    if (m_pPlayer->PlaySummary(terms))
        ShowPlayStarted(true);
    else
        ShowPlayStopped();
}

bool CVideoSummaryUI::OnFilterClick(const std::string& name, CControlUI* sender) {
    if (name == "filter_clear_btn") {
        // The column and the images are reset even without a player. With one, ClearFilter's
        // result decides between started and stopped, and the started state also depends on show
        // mode 0.
        ResetFilterTerms();
        ResetRegionButtons();
        if (m_pPlayer && m_pPlayer->ClearFilter())
            ShowPlayStarted(m_pPlayer->ShowMode() == 0);
        else if (m_pPlayer)
            ShowPlayStopped();
        UpdatePicturePageInfo();
        return true;
    }
    if (OnRegionClick(name)) return true;
    for (const auto& o : kFilterOptions) {
        if (name != o.name) continue;
        if (!m_pTerms) ResetFilterTerms();
        // A sender that is not an option is ignored, yet the click still counts as handled.
        auto* option = dynamic_cast<COptionUI*>(sender);
        if (!m_pPlayer || !option) return true;
        // With nothing feeding, the region and line images go back to idle before the new pass
        // starts.
        if (!m_pPlayer->Feeding()) ResetRegionButtons();
        // Bits of one word add up. Black and red selected give 0x1 | 0x8 = 0x9 in the colour word;
        // deselecting black then gives 0x9 & ~0x1 = 0x8, and red stays.
        int32_t* word = Word(m_pTerms.get(), o.word);
        *word = option->IsSelected() ? (*word | o.bit) : (*word & ~o.bit);
        PlayWithFilter();
        UpdatePicturePageInfo();
        return true;
    }
    // False tells the caller that the click belongs to no control of the filter column.
    return false;
}
