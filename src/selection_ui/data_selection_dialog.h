#pragma once

#include "selection/data_selection_model.h"
#include "selection/i_process_module.h"
#include "selection/process_module_object.h"

#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace verda {

class DataDetailsDialog;
class GridIncrementalSearch;
struct SelectionServices;
class UserInteraction;

/// The data selection dialog "データ選択" (program id "QxDataSenkaku"): lists
/// the data sets of the data place, lets the person sort and search them
/// and, on a valid choice, makes the chosen folder the current data folder
/// and closes with 1. Its rules live in DataSelectionModel and its parts.
class DataSelectionDialog : public QDialog, public ProcessModuleObject, public IProcessModule {
    Q_OBJECT

public:
    /// Columns of the grid; 9 to 16 are hidden value columns.
    static constexpr int kColumns = DataSelectionGrid::kColumnCount;

    DataSelectionDialog(const SelectionServices& services, UserInteraction& ui,
                        QWidget* owner = nullptr);
    ~DataSelectionDialog() override;

    // IProcessModule
    void setParams(const ParameterLines& lines) override;
    std::int32_t run(bool modal) override;
    // ProcessModuleObject: a modeless or kept window frees itself later.
    void adoptSelf(std::unique_ptr<ProcessModuleObject> self) override;

    /// Loads the list and fills the grid (done by a modal Run).
    void prepare();

    /// The shared data set an empty row is given: the shared folder, the
    /// data set's folder on the share and its name.
    struct SharedChoice {
        std::string sharedFolder;
        std::string serverFolder;
        std::string name;
    };
    /// Chooses the shared data set for an empty row ("共有取得"); by default
    /// the shared data selection dialog. False when nothing was chosen.
    void setSharedChooser(std::function<bool(SharedChoice&)> chooser) {
        sharedChooser_ = std::move(chooser);
    }

    DataSelectionModel& model() { return model_; }
    /// The data details dialog that "情報" shows (created with this dialog);
    /// its owner may give it the rebuild action.
    DataDetailsDialog& detailsDialog() { return *details_; }
    /// The tool buttons "共有保管", "共有取得", "検索解除", "検索", "情報", "更新".
    QPushButton* toolButton(int index) const { return tools_.at(static_cast<std::size_t>(index)); }
    QCheckBox* sharedAutoTransferBox() const { return sharedAutoTransfer_; }
    QPushButton* storeSharedButton() const { return tools_[0]; }
    QPushButton* fetchSharedButton() const { return tools_[1]; }
    QTableWidget* grid() const { return grid_; }
    QPushButton* keyButton(int index) const { return keys_.at(static_cast<std::size_t>(index)); }
    /// The incremental search's box and timer.
    QLineEdit* searchBox() const;
    QTimer* searchTimer() const;
    QPlainTextEdit* hintArea() const { return hint_; }
    /// The data place panel (client/server kinds): the box of places and 設定.
    QWidget* placePanel() const { return placePanel_; }
    QComboBox* placeBox() const { return placeBox_; }
    QPushButton* placeSettingsButton() const { return placeSettings_; }
    /// The grid row's entry of the loaded list.
    const std::vector<DataSelectionGridRow>& gridRows() const { return rows_; }

    /// Text colour of damaged rows and of upgrade-locked rows that need an
    /// upgrade.
    static QColor damagedColor();
    static QColor upgradeLockedColor();
    /// Text colour of the focused row: the active colour, RGB 00 40 80 in
    /// the client/server kinds; and the ground it is drawn on.
    static QColor focusedTextColor(bool standalone);
    static QColor focusedRowBackground();
    /// The colour a cell's text is drawn in as the grid stands.
    QColor shownTextColor(int row, int column) const;
    /// The icon of a locked row's "鍵" cell: a padlock drawn for the program.
    static QIcon lockIcon();

public slots:
    /// F12, Enter and double click.
    void selectFocused();
    /// "情報": the data details of the focused row.
    void showDetails();
    /// 更新: the whole list refreshed from the data sets.
    void refreshList();
    /// ESC and the close box: result 2.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();
    void fillRow(int gridRow);
    /// Fills the grid again and focuses the grid row of the entry (its
    /// member child when it is still there).
    void refillKeepingFocus(std::int32_t entry, std::int32_t child);
    void updateKeys();
    void headerClicked(int column);
    const DataSelectionGridRow* focusedRow() const;
    void fetchShared();
    void storeShared();
    /// Fills the grid again and focuses the top row of an entry.
    bool chooseSharedDataSet(SharedChoice& choice);
    /// Another place chosen in the box: the grid and the search buttons wait.
    void placeChanged();
    /// The box left: the chosen place's list is shown.
    void takePlace();
    /// A click on the 鍵 cell locks or unlocks the row.
    void cellClicked(int gridRow, int column);

    const SelectionServices& services_;
    UserInteraction& ui_;
    DataSelectionModel model_;
    GridIncrementalSearch* search_ = nullptr;
    std::vector<DataSelectionGridRow> rows_;
    std::function<bool(SharedChoice&)> sharedChooser_;
    bool created_ = false;
    bool focusedOnShow_ = false;
    QTableWidget* grid_ = nullptr;
    QPlainTextEdit* hint_ = nullptr;
    QCheckBox* sharedAutoTransfer_ = nullptr;
    std::vector<QPushButton*> tools_;
    DataDetailsDialog* details_ = nullptr;
    QWidget* placePanel_ = nullptr;
    QComboBox* placeBox_ = nullptr;
    QPushButton* placeSettings_ = nullptr;
    bool placeChanging_ = false;
    /// 検索解除 and 検索 as they were before a place change.
    std::array<bool, 2> searchButtonsEnabled_{};
    /// ESC, F1..F8, F12.
    std::array<QPushButton*, 10> keys_{};
};

} // namespace verda
