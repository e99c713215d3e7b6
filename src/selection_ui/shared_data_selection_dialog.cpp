/*
 * Builds the shared data selection window and keeps its widgets in step with the
 * SharedDataSelection model. prepare or prepareWithMounts loads the model and fills the folder box
 * and the grid. The grid is drawn again from model_.gridRows after each folder change, sort,
 * refresh or details edit. rows_ mirrors the grid row for row, so focusedRow maps the current row
 * to its entry. F12, Enter and double click all go through chooseFocused, which accepts only when
 * the model gives a choice.
 */
#include "selection_ui/shared_data_selection_dialog.h"

#include "common/user_interaction.h"
#include "datalist/data_set_rebuild.h"
#include "datasets/data_set_session.h"
#include "selection/selection_services.h"
#include "selection_ui/data_details_dialog.h"
#include "selection_ui/grid_incremental_search.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace verda {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr const char* kFolderHint =
    "ﾘｽﾄからﾃﾞｰﾀを管理しているﾄﾞﾗｲﾌﾞを選択します。\r\n"
    "ﾏｲｺﾝﾋﾟｭｰﾀに表示されるﾄﾞﾗｲﾌﾞの中からﾄﾞﾗｲﾌﾞ直下に“zaltozaimu”ﾌｫﾙﾀﾞのあるﾄﾞﾗｲﾌﾞのみを表示"
    "しています。";

// Initial pixel widths, one for each grid column.
constexpr int kColumnWidths[SharedDataSelection::kColumnCount] = {260, 90, 70, 200, 250, 60};

} // namespace

SharedDataSelectionDialog::SharedDataSelectionDialog(const SelectionServices& services,
                                                     UserInteraction& ui, QWidget* owner)
    : QDialog(owner), services_(services), ui_(ui), model_(services, ui) {
    setWindowTitle(QStringLiteral("共有データの選択"));
    setFixedSize(992, 566);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("共有ドライブ:"), this));
    folders_ = new QComboBox(this);
    folders_->setMinimumWidth(420);
    folders_->setProperty("longHint", QString::fromUtf8(kFolderHint));
    folders_->installEventFilter(this);
    // activated fires only on the person's choice, not on setCurrentIndex in fillFolders, so
    // refilling the box does not reload the grid.
    connect(folders_, &QComboBox::activated, this, [this](int index) {
        model_.chooseFolder(index);
        fillGrid();
    });
    top->addWidget(folders_);
    mount_ = new QPushButton(QStringLiteral("共有割当"), this);
    connect(mount_, &QPushButton::clicked, this, [this] { ui_.inform(model_.mountMessage()); });
    top->addWidget(mount_);
    top->addStretch();
    refresh_ = new QPushButton(QStringLiteral("更新"), this);
    connect(refresh_, &QPushButton::clicked, this, &SharedDataSelectionDialog::refresh);
    top->addWidget(refresh_);
    details_ = new QPushButton(QStringLiteral("情報"), this);
    connect(details_, &QPushButton::clicked, this, &SharedDataSelectionDialog::showDetails);
    top->addWidget(details_);

    grid_ = new QTableWidget(0, SharedDataSelection::kColumnCount, this);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    for (int column = 0; column < SharedDataSelection::kColumnCount; ++column) {
        grid_->setColumnWidth(column, kColumnWidths[column]);
    }
    grid_->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &SharedDataSelectionDialog::headerClicked);
    // Column 1 holds the codes the incremental search matches.
    search_ = new GridIncrementalSearch(grid_, 1, this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { chooseFocused(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateKeys(); });

    hint_ = new QPlainTextEdit(this);
    hint_->setReadOnly(true);
    hint_->setFocusPolicy(Qt::NoFocus);
    hint_->setFixedHeight(60);

    // The key buttons of the data selection. F1..F8 would carry the
    // administration of the shared server (help, copy and paste, area add,
    // delete, print), which is the accounting system's: they show only their
    // key name and stay disabled, as the data selection's own do.
    auto* keys = new QHBoxLayout;
    // Button 0 reads ESC and buttons 1 to 8 read F1: to F8: from the loop index. The last button
    // reads F12, and the stretch added before it pushes it to the right edge.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        QString caption = QStringLiteral("F%1:").arg(i);
        if (i == 0) {
            caption = QStringLiteral("ESC:ｷｬﾝｾﾙ");
        } else if (i == keys_.size() - 1) {
            caption = QStringLiteral("F12:選択");
            keys->addStretch();
        }
        keys_[i] = new QPushButton(caption, this);
        keys_[i]->setFocusPolicy(Qt::NoFocus);
        // Only ESC and F12 are enabled here; updateKeys later sets F12 by the focused row.
        keys_[i]->setEnabled(i == 0 || i == keys_.size() - 1);
        keys->addWidget(keys_[i]);
    }
    connect(keys_[0], &QPushButton::clicked, this, &QDialog::reject);
    connect(keys_[9], &QPushButton::clicked, this, &SharedDataSelectionDialog::chooseFocused);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(hint_);
    layout->addLayout(keys);

    detailsDialog_ = new DataDetailsDialog(services, ui, this);
    // The rebuild runs on the input and info the details dialog holds at that moment.
    detailsDialog_->setRebuildAction([this] {
        const DataDetailsModel& details = detailsDialog_->model();
        return RebuildDataSet(RebuildServices{services_.context, services_.connections,
                                              services_.maintenance, services_.dataSets.stateFile(),
                                              services_.reporter},
                              details.input(), details.info(), ui_);
    });
}

SharedDataSelectionDialog::~SharedDataSelectionDialog() = default;

QLineEdit* SharedDataSelectionDialog::searchBox() const {
    return search_->box();
}

QTimer* SharedDataSelectionDialog::searchTimer() const {
    return search_->timer();
}

void SharedDataSelectionDialog::prepare() {
    model_.prepare();
    // prepared_ stops showEvent from loading the list a second time.
    prepared_ = true;
    fillFolders();
    fillGrid();
}

void SharedDataSelectionDialog::prepareWithMounts(const std::string& mountInfo) {
    model_.prepareWithMounts(mountInfo);
    prepared_ = true;
    fillFolders();
    fillGrid();
}

void SharedDataSelectionDialog::fillFolders() {
    folders_->clear();
    for (const std::string& folder : model_.sharedFolders()) {
        folders_->addItem(Q(folder));
    }
    folders_->setCurrentIndex(model_.folderIndex());
}

void SharedDataSelectionDialog::fillGrid() {
    // rows_ is replaced as a whole, so pointers taken from focusedRow do not survive a fill.
    rows_ = model_.gridRows();
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int column = 0; column < SharedDataSelection::kColumnCount; ++column) {
        grid_->setHorizontalHeaderItem(column, new QTableWidgetItem(Q(model_.headerText(column))));
    }
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const SharedGridRow& r = rows_[static_cast<std::size_t>(row)];
        // A DATA_STATUS of 1 paints every cell of the row red.
        const bool damaged = model_.rowOf(r).DATA_STATUS == 1;
        for (int column = 0; column < SharedDataSelection::kColumnCount; ++column) {
            auto* item = new QTableWidgetItem(Q(model_.cellText(r, column)));
            if (damaged) {
                item->setForeground(Qt::red);
            }
            grid_->setItem(row, column, item);
        }
    }
    // The first row gets focus, so after a fill the focus is at the top unless the caller moves
    // it.
    if (!rows_.empty()) {
        grid_->setCurrentCell(0, 0);
    }
    updateKeys();
}

const SharedGridRow* SharedDataSelectionDialog::focusedRow() const {
    const int row = grid_->currentRow();
    // No current row (-1), or a row past rows_, gives null. That disables 情報 and makes
    // chooseFocused do nothing.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    return &rows_[static_cast<std::size_t>(row)];
}

void SharedDataSelectionDialog::updateKeys() {
    const SharedGridRow* focused = focusedRow();
    const std::string caption = model_.chooseCaption(focused);
    keys_[9]->setText(Q(caption));
    // The bare caption F12: means no choice is possible for this row.
    keys_[9]->setEnabled(caption != "F12:");
    details_->setEnabled(focused != nullptr);
}

void SharedDataSelectionDialog::chooseFocused() {
    const SharedGridRow* focused = focusedRow();
    // Checking the F12 button holds Enter and double click to the same rule as the button.
    if (focused == nullptr || !keys_[9]->isEnabled()) {
        return;
    }
    std::optional<SharedDataChoice> chosen = model_.choose(*focused);
    // A row the model does not accept keeps the dialog open.
    if (chosen) {
        choice_ = std::move(chosen);
        accept();
    }
}

void SharedDataSelectionDialog::showDetails() {
    const SharedGridRow* focused = focusedRow();
    if (focused == nullptr) {
        return;
    }
    // The row is copied because fillGrid below replaces rows_.
    const SharedGridRow row = *focused;
    const int gridRow = grid_->currentRow();
    detailsDialog_->prepare(model_.detailsInput(row));
    const bool accepted = detailsDialog_->exec() == QDialog::Accepted;
    if (accepted) {
        model_.applyDetails(row, detailsDialog_->output());
    }
    // A rebuild is applied even when the details dialog was cancelled.
    if (detailsDialog_->output().rebuilt) {
        model_.afterRebuild(row);
    }
    fillGrid();
    // The same grid row is focused again if the list still reaches it; otherwise the top row
    // chosen by fillGrid stays.
    if (gridRow < grid_->rowCount()) {
        grid_->setCurrentCell(gridRow, 0);
    }
    grid_->setFocus();
}

void SharedDataSelectionDialog::headerClicked(int column) {
    const SharedGridRow* focused = focusedRow();
    // The focused row's folder is remembered before sorting, so the same data set is focused again
    // after the rows move. Without a focused row, the focus stays on the top row.
    const std::string folder = focused != nullptr ? model_.rowOf(*focused).PASNAME : "";
    // A click the model does not sort by leaves the grid as it is.
    if (!model_.headerClick(column)) {
        return;
    }
    fillGrid();
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        if (!folder.empty() &&
            model_.rowOf(rows_[static_cast<std::size_t>(row)]).PASNAME == folder) {
            grid_->setCurrentCell(row, 0);
            break;
        }
    }
}

void SharedDataSelectionDialog::done(int result) {
    // Accept, reject and ESC all pass through here, so the model is closed on every exit.
    model_.close();
    QDialog::done(result);
}

void SharedDataSelectionDialog::refresh() {
    // The grid is refilled from the reloaded list, and the focus goes to the top row.
    model_.load(true);
    fillGrid();
}

bool SharedDataSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        hint_->setPlainText(watched->property("longHint").toString());
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter, Return and F12 choose before the search sees the key, so they never become search
        // characters.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_F12) {
            chooseFocused();
            return true;
        }
        if (search_->keyPressed(key)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SharedDataSelectionDialog::showEvent(QShowEvent* event) {
    // A dialog shown without an earlier prepare loads its list now.
    if (!prepared_) {
        prepare();
    }
    // The dialog is centred in the primary screen's free area. With 1920 x 1040 free, the area's
    // centre (959, 519) minus the window's own centre (495, 282) moves it to (464, 237).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    grid_->setFocus();
    QDialog::showEvent(event);
}

} // namespace verda
