#pragma once

#include "datalist/search_choices.h"
#include "datalist/search_condition.h"
#include "datalist/search_condition_table.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace verda {

struct SelectionServices;

/// The search condition dialog "検索条件の設定": edits a condition record of
/// the data list (code prefix, data kind, name, person in charge, edition,
/// "every time" switch). Created hidden by its owner and also used as the
/// service that reads and stores the operator's condition.
class SearchConditionDialog : public QDialog {
    Q_OBJECT

public:
    /// listType 0 data list, 1 shared data list; oemFlag and appMajor decide
    /// the edition list.
    SearchConditionDialog(const SelectionServices& services, std::int32_t listType,
                          std::uint8_t oemFlag, std::int32_t appMajor, QWidget* owner = nullptr);

    SearchConditionTable& table() { return table_; }

    /// Shows the dialog for the record; on OK the record holds the new
    /// condition and true is returned.
    bool edit(SearchCondition& rec);
    /// Fills the boxes from a record (also before showing).
    void setRecord(const SearchCondition& rec);
    /// The record as the boxes say (what OK stores).
    SearchCondition record() const;

    QLineEdit* codeEdit() const { return code_; }
    QComboBox* kindBox() const { return kind_; }
    QLineEdit* nameEdit() const { return name_; }
    QComboBox* personBox() const { return person_; }
    QComboBox* versionBox() const { return version_; }
    QCheckBox* everyTimeBox() const { return everyTime_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchConditionTable table_;
    SearchCondition rec_;
    std::vector<OperatorChoice> operators_;
    std::vector<EditionChoice> editions_;
    QLineEdit* code_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* person_ = nullptr;
    QComboBox* version_ = nullptr;
    QCheckBox* everyTime_ = nullptr;
    QPlainTextEdit* hint_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace verda
