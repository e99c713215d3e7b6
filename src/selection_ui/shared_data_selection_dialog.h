#pragma once

#include "selection/shared_data_selection.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace verda {

class DataDetailsDialog;
class DataModule;
class UserInteraction;

/// The shared data selection "共有データの選択": the shared folder of a
/// mounted share, its shared server list and the choice of the shared data
/// set that an empty row of the data selection is given. Its rules live in
/// SharedDataSelection.
///
///     SharedDataSelectionDialog box(dm, ui, owner);
///     if (box.exec() == QDialog::Accepted) { ... box.choice() ... }
class SharedDataSelectionDialog : public QDialog {
    Q_OBJECT

public:
    SharedDataSelectionDialog(DataModule& dm, UserInteraction& ui, QWidget* owner = nullptr);
    ~SharedDataSelectionDialog() override;

    /// Reads the shared folders and the list; done by exec() when the window
    /// is first shown.
    void prepare();
    /// prepare() with the given mount table text.
    void prepareWithMounts(const std::string& mountInfo);

    /// The choice after the dialog closed with OK.
    const std::optional<SharedDataChoice>& choice() const { return choice_; }

    SharedDataSelection& model() { return model_; }
    QComboBox* folderBox() const { return folders_; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* detailsButton() const { return details_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* mountButton() const { return mount_; }
    DataDetailsDialog& detailsDialog() { return *detailsDialog_; }

public slots:
    /// F12, Enter and double click.
    void chooseFocused();
    /// "情報": the data details of the focused row (mode 1).
    void showDetails();
    /// "更新": the list rebuilt from the folders of the share.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillFolders();
    void fillGrid();
    void updateKeys();
    const SharedGridRow* focusedRow() const;

    DataModule& dm_;
    UserInteraction& ui_;
    SharedDataSelection model_;
    std::vector<SharedGridRow> rows_;
    std::optional<SharedDataChoice> choice_;
    bool prepared_ = false;
    QComboBox* folders_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPlainTextEdit* hint_ = nullptr;
    QPushButton* mount_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* details_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* choose_ = nullptr;
    DataDetailsDialog* detailsDialog_ = nullptr;
};

} // namespace verda
