#pragma once

#include "selection/data_details_model.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace verda {

struct SelectionServices;
class UserInteraction;

/// The data details dialog "データの詳細情報": shows one data set's
/// management and basic facts for a row of a data list, lets the person
/// rename the row, clear a state left by a run that ended abnormally, forbid
/// the choice of the data set while it needs an upgrade, and start the
/// rebuild of its database (F7). Its rules live in DataDetailsModel.
///
/// Usage (the owner creates it once and prepares it before every showing):
///
///     DataDetailsDialog details(services, ui, this);
///     details.setRebuildAction([&] { return RebuildDataSet(...); });
///     details.prepare(input);
///     if (details.exec() == QDialog::Accepted) { ... details.output() ... }
///     if (details.output().rebuilt) { ... }
class DataDetailsDialog : public QDialog {
    Q_OBJECT

public:
    DataDetailsDialog(const SelectionServices& services, UserInteraction& ui,
                      QWidget* owner = nullptr);
    ~DataDetailsDialog() override;

    /// The rebuild behind F7, run on the window's thread while the dialog
    /// stays open: it asks, shows its own progress and messages and returns
    /// true when the data set was rebuilt. It reads what it works on from
    /// model() (input() for the folder, mode and row, info() for the state).
    /// After true the dialog is prepared again from the same input and the
    /// output rebuilt becomes 1. Without an action F7 stays "F7:" and does
    /// nothing.
    void setRebuildAction(std::function<bool()> action);

    /// Fills every field from the folder of the input; called right before
    /// each showing.
    void prepare(const DataDetailsInput& input);

    DataDetailsModel& model() { return model_; }
    const DataDetailsOutput& output() const { return model_.output(); }

    QLineEdit* folderBox() const { return folder_; }
    QLabel* stateLabel() const { return state_; }
    QCheckBox* clearStateBox() const { return clearState_; }
    QCheckBox* updateLockBox() const { return updateLock_; }
    QLabel* restrictionNotice() const { return restriction_; }
    QLineEdit* nameBox() const { return name_; }
    /// The value label of a basic fact, in the order コード, データ区分,
    /// 会社名, フリガナ, 会計年度, 会計期間, 担当者コード, 部門管理,
    /// 本支店管理, 仕訳件数.
    QLabel* basicField(int index) const;
    QPlainTextEdit* hintArea() const { return hint_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    /// F1..F7 (index 0..6).
    QPushButton* keyButton(int index) const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void updateKeys();
    void pressKey(int index);
    void rebuild();
    /// The name box's input method counts as on while the box has the focus
    /// and takes input: the function keys then belong to the conversion.
    bool inputMethodOn() const;

    UserInteraction& ui_;
    DataDetailsModel model_;
    std::function<bool()> rebuildAction_;
    bool created_ = false;
    bool rebuilding_ = false;
    QLineEdit* folder_ = nullptr;
    QLabel* state_ = nullptr;
    QCheckBox* clearState_ = nullptr;
    QCheckBox* updateLock_ = nullptr;
    QLabel* restrictionIcon_ = nullptr;
    QLabel* restriction_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::array<QLabel*, 10> basic_{};
    QPlainTextEdit* hint_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::array<QPushButton*, 7> keys_{};
};

} // namespace verda
