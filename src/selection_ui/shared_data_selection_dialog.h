#pragma once

#include "selection/shared_data_selection.h"

#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace verda {

class DataDetailsDialog;
struct SelectionServices;
class GridIncrementalSearch;
class UserInteraction;

/// The shared data selection "共有データの選択": the shared folder of a
/// mounted share, its shared server list and the choice of the shared data
/// set that an empty row of the data selection is given. Its rules live in
/// SharedDataSelection. The grid has the data selection's incremental
/// search (typing a code) and header sort; the key buttons ESC, F1..F8 and
/// F12 are those of the data selection, F1..F8 without a function here.
///
///     SharedDataSelectionDialog box(services, ui, owner);
///     if (box.exec() == QDialog::Accepted) { ... box.choice() ... }
class SharedDataSelectionDialog : public QDialog {
    Q_OBJECT

public:
    SharedDataSelectionDialog(const SelectionServices& services, UserInteraction& ui,
                              QWidget* owner = nullptr);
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
    QPushButton* chooseButton() const { return keys_[9]; }
    QPushButton* cancelButton() const { return keys_[0]; }
    /// ESC, F1..F8, F12.
    QPushButton* keyButton(int index) const { return keys_.at(static_cast<std::size_t>(index)); }
    /// The incremental search's box and timer.
    QLineEdit* searchBox() const;
    QTimer* searchTimer() const;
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
    /// Every close: the sort is stored as the operator's sort of the list.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillFolders();
    void fillGrid();
    void updateKeys();
    void headerClicked(int column);
    const SharedGridRow* focusedRow() const;

    const SelectionServices& services_;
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
    /// ESC, F1..F8, F12.
    std::array<QPushButton*, 10> keys_{};
    GridIncrementalSearch* search_ = nullptr;
    DataDetailsDialog* detailsDialog_ = nullptr;
};

} // namespace verda
