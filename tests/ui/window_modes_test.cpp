// The mode table, row by row, the wording of a null variation in each mode,
// and the marker boxes' ticks for a text.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/variation_rules.h"
#include "ui/main_window/window_modes.h"

namespace quorvin {
namespace {

// The controls, in the order the expected rows list them.
const char* const kControls[] = {"cbAdd",      "cbCancel",        "cbDelete", "cbSaveVariations",
                                 "cbOk",       "cbOpen",          "cbSave",   "tbEdit",
                                 "btnProcess", "cbCompleteCheck", "cbShriek", "cbDate",
                                 "lbComments", "cbEditSel"};

std::map<std::string, bool> Flags(const ControlStates& s) {
  return {{"cbAdd", s.cbAdd},
          {"cbCancel", s.cbCancel},
          {"cbDelete", s.cbDelete},
          {"cbSaveVariations", s.cbSaveVariations},
          {"cbOk", s.cbOk},
          {"cbOpen", s.cbOpen},
          {"cbSave", s.cbSave},
          {"tbEdit", s.tbEdit},
          {"btnProcess", s.btnProcess},
          {"cbCompleteCheck", s.cbCompleteCheck},
          {"cbShriek", s.cbShriek},
          {"cbDate", s.cbDate},
          {"lbComments", s.lbComments},
          {"cbEditSel", s.cbEditSel}};
}

// The change buttons as a string: ApplySelected, ApplyAll, ApplyAllSpell,
// ApplySelSpell, ClearSel.
std::string ChangeButtons(const ControlStates& s) {
  std::string out;
  for (bool on :
       {s.cbApplySelected, s.cbApplyAll, s.cbApplyAllSpell, s.cbApplySelSpell, s.cbClearSel})
    out += on ? 'Y' : '-';
  return out;
}

struct Row {
  int16_t Mode;
  const char* Enabled;          // one letter per control of kControls: Y on, - off, C if changed
  const char* ChangesWithRows;  // change buttons with a selected change row
};

TEST(ModeTable, EveryModeEnablesItsCommands) {
  const Row rows[] = {
      {ModeNoFile, "-----Y--------", "-----"},
      {ModeOneVariation, "-YYY---Y--YY--", "-----"},
      {ModeFileOpen, "-----YC--Y--Y-", "-----"},
      {ModeDistrict, "Y----YCYYY--Y-", "YYYYY"},
      {ModeChangesApplied, "Y-YY-YC--Y--Y-", "----Y"},
      {ModeEditSelected, "-Y--Y--Y------", "-----"},
      {ModeNewInvalid, "-Y-----Y------", "-----"},
      {ModeNewValid, "-Y--Y--Y------", "-----"},
      {ModeManyVariations, "--YY------YYY-", "-----"},
  };
  for (const Row& row : rows) {
    for (bool changed : {false, true}) {
      const auto states = ControlStatesFor(row.Mode, changed, {true, true});
      ASSERT_TRUE(states) << row.Mode;
      const auto flags = Flags(*states);
      for (size_t i = 0; i < std::size(kControls); ++i) {
        const char want = row.Enabled[i];
        const bool expected = want == 'Y' || (want == 'C' && changed);
        EXPECT_EQ(flags.at(kControls[i]), expected)
            << "mode " << row.Mode << " " << kControls[i] << " changed=" << changed;
      }
      EXPECT_EQ(ChangeButtons(*states), row.ChangesWithRows) << "mode " << row.Mode;
      EXPECT_EQ(states->ClearStatus, row.Mode != ModeNewInvalid) << row.Mode;
      EXPECT_EQ(states->ClearApplyTo, row.Mode == ModeNoFile) << row.Mode;
    }
  }
}

TEST(ModeTable, DistrictModeTakesTheChangeButtonsFromTheChangeList) {
  EXPECT_EQ(ChangeButtons(*ControlStatesFor(ModeDistrict, false, {false, false})), "-----");
  EXPECT_EQ(ChangeButtons(*ControlStatesFor(ModeDistrict, false, {true, false})), "-YY--");
  EXPECT_EQ(ChangeButtons(*ControlStatesFor(ModeDistrict, false, {true, true})), "YYYYY");
  // The other modes do not look at the list.
  EXPECT_EQ(ChangeButtons(*ControlStatesFor(ModeChangesApplied, false, {false, false})), "----Y");
}

TEST(ModeTable, ValuesOutsideTheTableChangeNothing) {
  for (int16_t mode : {0, 7, 11, -1}) EXPECT_FALSE(ControlStatesFor(mode, true, {})) << mode;
}

TEST(ModeTable, OnlyWhileReadingIsANullVariationFlaggedForRepair) {
  // Every mode the window takes, and one it never takes.
  const int16_t modes[] = {
      ModeNoFile,       ModeOneVariation, ModeFileOpen, ModeDistrict,       ModeChangesApplied,
      ModeEditSelected, ModeNewInvalid,   ModeNewValid, ModeManyVariations, 7};
  for (const int16_t mode : modes) {
    const ValidationResult r = ValidateVariation("%", NullWordingFor(mode));
    EXPECT_FALSE(r.Valid) << mode;
    if (mode == ModeNoFile) {
      EXPECT_TRUE(r.NullFlag);
      EXPECT_EQ(r.ErrorText, "");
    } else {
      EXPECT_FALSE(r.NullFlag) << mode;
      EXPECT_EQ(r.ErrorText, "Null District") << mode;
    }
    EXPECT_FALSE(r.WarningFlag) << mode;
    EXPECT_EQ(r.WarningText, "") << mode;
  }
}

TEST(MarkerBoxes, TicksFollowTheMarkersOfTheText) {
  struct Case {
    const char* Text;
    bool Variation, Spelling, ValidInYears;
    std::optional<bool> Vnf;
  };
  const Case cases[] = {
      {"", false, false, false, std::nullopt},  // cbVNF left alone
      {"Aberford", true, false, false, false},
      {"!Abreford", false, true, false, false},
      {"!%Abreford", false, true, true, false},      // "!%" and no further "%"
      {"!%Abreford%Kent", false, true, true, true},  // a later "%"
      {"%Wetherbie", false, false, true, false},
      {"%Dartford%Crayford", false, false, true, true},
      {"Dartford% Kent", true, false, false, true},  // dependency text
      {"A%", true, false, false, true},              // last "%" at position 2, not after "!"
      {"!Dart%ford", false, true, false, true},      // first "%" not the second character
      {"%", false, false, true, false},
  };
  for (const Case& c : cases) {
    const MarkerBoxTicks ticks = MarkerBoxesFor(c.Text);
    EXPECT_EQ(ticks.cbVariation, c.Variation) << c.Text;
    EXPECT_EQ(ticks.cbSpelling, c.Spelling) << c.Text;
    EXPECT_EQ(ticks.cbValidinyears, c.ValidInYears) << c.Text;
    EXPECT_EQ(ticks.cbVNF, c.Vnf) << c.Text;
  }
}

}  // namespace
}  // namespace quorvin
