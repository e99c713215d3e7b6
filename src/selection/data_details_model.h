#pragma once

#include "data/data_set_state.h"
#include "datalist/data_list_row.h"

#include <cstdint>
#include <string>
#include <vector>

namespace verda {

struct RebuildServices;
struct SelectionServices;
class UserInteraction;

/// What the opener of the data details gives it.
struct DataDetailsInput {
    /// 0 from the data selection, 1 from the shared data selection.
    std::uint8_t mode = 0;
    DataListRow row;
    /// Mode 0: the row's working folder, upper-cased; mode 1: its PASNAME.
    std::string folder;
    std::string dataListName;
    std::int32_t updateLock = 0;
    /// A shared row whose data lies on the shared server (always in mode 1).
    bool readOnly = false;
};

/// What the opener reads after the dialog closed.
struct DataDetailsOutput {
    /// The name as typed (set on OK only).
    std::string dataListName;
    /// The user asked to clear the data set's state.
    bool clearState = false;
    /// 1 when "禁止する" was checked (set on OK only).
    std::int32_t updateLock = 0;
    /// A rebuild succeeded, whether the dialog then closed with OK or not.
    bool rebuilt = false;
};

/// The rules of the data details dialog ("データの詳細情報") without its
/// window: the texts of its fields, what is shown, enabled and editable,
/// its hints and key captions, and OK. The window shows what this model
/// holds and calls it from its handlers.
class DataDetailsModel {
public:
    static constexpr const char* kNotSet = "設定なし";

    DataDetailsModel(const SelectionServices& services, UserInteraction& ui);

    /// Reads the folder's information (when its database file exists) and
    /// works out every text and rule; clears the outputs clearState and
    /// rebuilt.
    void prepare(const DataDetailsInput& input);

    const DataDetailsInput& input() const { return input_; }
    const DataSetState& info() const { return info_; }
    const DataDetailsOutput& output() const { return output_; }

    // Management facts.
    /// The folder with the data folder of the installation shown as
    /// "[<AppTitle>のデータ]".
    std::string folderText() const;
    std::string stateText() const;
    /// "データの状態をクリアする" is offered (visible).
    /// Not for a folder without data (nothing to clear, no OK) nor for a
    /// damaged data set (rebuilt instead).
    bool clearStateOffered() const {
        return clearOffered_ && info_.status != DataStatus::Damaged &&
               info_.status != DataStatus::Unknown;
    }
    bool updateLockChecked() const { return input_.updateLock == 1; }
    /// "現在、オペレータ毎のデータ選択は制限されていません。" and its picture.
    bool restrictionNoticeShown() const { return rightsCheckOff_; }

    // Basic facts.
    std::string codeText() const;
    std::string kindText() const;
    std::string tradeNameText() const;
    std::string kanaText() const;
    /// The starting text of the name box.
    std::string nameBoxText() const;
    std::string fiscalYearText() const;
    std::string periodText() const;
    std::string personInChargeText() const;
    std::string departmentsText() const;
    std::string branchesText() const;
    std::string journalCountText() const;

    /// The name box read-only, the check box "禁止する" disabled.
    bool readOnly() const { return readOnly_; }
    bool okVisible() const;
    bool rebuildAllowed() const { return rebuildAllowed_; }
    /// Captions of F1..F7; F7 is "F7:再構築" while the rebuild is allowed and
    /// the name box's input method is off.
    std::vector<std::string> keyCaptions(bool inputMethodOn) const;

    std::string folderHint() const;
    std::string nameHint() const;
    static const char* clearStateHint();
    static const char* updateLockHint();
    static const char* okHint();
    static const char* cancelHint();

    /// OK with the name box's text and the check boxes. True: the dialog
    /// closes with OK (outputs set). False: it stays open; nameBox may have
    /// been given the company name (after the question about an empty name
    /// was answered yes).
    bool accept(std::string& nameBox, bool clearChecked, bool updateLockChecked);

    /// Records a successful rebuild.
    void setRebuilt() { output_.rebuilt = true; }

    /// The kind name of DATAKBN and CODEKBN ("法人", "個人(一般)", ...,
    /// "設定なし").
    static std::string kindName(std::int32_t dataType, std::int32_t codeType);

private:
    const SelectionServices& services_;
    UserInteraction& ui_;
    DataDetailsInput input_;
    DataSetState info_;
    DataDetailsOutput output_;
    bool readOnly_ = false;
    bool clearOffered_ = false;
    bool rebuildAllowed_ = false;
    bool rightsCheckOff_ = false;
};

/// The rebuild for what the data details dialog holds: its input (mode, row,
/// folder) and the state it read.
bool RebuildDataSet(const RebuildServices& services, const DataDetailsInput& input,
                    const DataSetState& info, UserInteraction& ui);

} // namespace verda
