/*
 * Builds the data selection window: a top bar with the place chooser, the shared-transfer check
 * box and six tool buttons, then the grid of data list rows, a hint area and a row of function
 * keys. The grid shows rows_, taken from the model's grid part; fillGrid rebuilds every row and
 * fillRow sets each row's colour and icons. Each action (choosing, details, shared fetch and
 * store, refresh, header sorting, lock toggling) goes to one of model_'s parts, then refills rows
 * and calls updateKeys so captions and enabled states follow the focused row. Every close passes
 * through done, where the model may veto or change the result.
 */
#include "selection_ui/data_selection_dialog.h"

#include "common/user_interaction.h"
#include "data/app_context.h"
#include "datalist/data_list_rules.h"
#include "datalist/data_set_rebuild.h"
#include "datasets/data_set_session.h"
#include "selection/selection_error.h"
#include "selection/selection_services.h"
#include "selection_ui/data_details_dialog.h"
#include "selection_ui/grid_incremental_search.h"
#include "selection_ui/shared_data_selection_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace verda {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Splits at the first '|': the text before it is the tool tip and the text after it is the long
// hint that eventFilter shows in hint_. Without a bar the whole text is both. With nothing after
// the bar, the short part is both: "a|" gives tool tip "a" and long hint "a", while "a|b" gives
// "a" and "b". Setting the property is what makes the constructor's last loop install the filter
// on the widget.
void SetHint(QWidget* widget, const QString& hint) {
    const qsizetype bar = hint.indexOf('|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    const QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
    widget->setProperty("longHint", longPart.isEmpty() ? hint.left(bar) : longPart);
}

// Widths of the nine shown columns 0..8; columns 9 and up are hidden. Column 7 holds the lock icon
// and column 8 the shared icon.
const int kColumnWidths[] = {40, 70, 280, 80, 180, 200, 90, 32, 32};
/// The name column beside a shown lock or shared column, so that every
/// shown column fits in the grid.
constexpr int kNameWidthBesideIcons = 248;

/// The grid's hint names only what this selection offers: choosing.
constexpr const char* kGridHint = "［ENTER］又はﾀﾞﾌﾞﾙｸﾘｯｸ又は［F12］で選択します。|"
                                  "［ENTER］又はﾀﾞﾌﾞﾙｸﾘｯｸ又は［F12］で選択します。\r\n"
                                  "空白行は選択できません。";

/// Draws the grid's cells; the text of the focused row takes the active
/// colour, unless the row has a colour of its own (damaged, or its upgrade
/// prohibited while one is due), which tells more.
class FocusedRowDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the grid deletes it.
    FocusedRowDelegate(QTableWidget* grid, QColor focusedText)
        : QStyledItemDelegate(grid), grid_(grid), focusedText_(focusedText) {}

    /// The style option a cell is drawn with.
    QStyleOptionViewItem shownOption(const QModelIndex& index) const {
        // Builds the option the way painting does: the grid's palette, the selected state, then
        // initStyleOption with its focused-row colours. This lets shownTextColor read a cell's
        // colour without painting it.
        QStyleOptionViewItem option;
        option.palette = grid_->palette();
        if (grid_->selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        initStyleOption(&option, index);
        return option;
    }

protected:
    // Only the current row is recoloured. A row's own ForegroundRole wins over focusedText_. Both
    // Text and HighlightedText are set, so the colour holds whether or not the row is selected.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() != grid_->currentRow()) {
            return;
        }
        const QVariant own = index.data(Qt::ForegroundRole);
        const QColor text = own.isValid() ? own.value<QBrush>().color() : focusedText_;
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    QTableWidget* grid_;
    QColor focusedText_;
};

/// The icons of the tool buttons "共有保管", "共有取得", "検索解除", "検索",
/// "情報", "更新": the desktop theme's, else the style's.
QIcon ToolIcon(const QStyle& style, std::size_t index) {
    // Each entry pairs a theme icon name with the style icon used when the theme has no icon of
    // that name.
    struct Icon {
        const char* themeName;
        QStyle::StandardPixmap fallback;
    };
    // The order matches the tool buttons' captions; index must be 0..5.
    static const Icon kIcons[] = {
        {"go-up", QStyle::SP_ArrowUp},
        {"go-down", QStyle::SP_ArrowDown},
        {"edit-clear", QStyle::SP_LineEditClearButton},
        {"edit-find", QStyle::SP_FileDialogContentsView},
        {"document-properties", QStyle::SP_FileDialogInfoView},
        {"view-refresh", QStyle::SP_BrowserReload},
    };
    const Icon& icon = kIcons[index];
    return QIcon::fromTheme(QString::fromLatin1(icon.themeName), style.standardIcon(icon.fallback));
}

} // namespace

// Paints a padlock at 16 and 32 pixels into one QIcon. The drawing is laid out in 16-unit
// coordinates, and scale maps them onto each size, so the factor is 1.0 for 16 and 2.0 for 32. It
// is painted afresh on every call, and fillRow calls it for each shown lock cell.
QIcon DataSelectionDialog::lockIcon() {
    QIcon drawn;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        // The shackle, then the body with its keyhole.
        painter.setPen(QPen(QColor(90, 90, 90), 1.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        painter.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        painter.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        painter.setPen(QPen(QColor(120, 85, 0), 1));
        painter.setBrush(QColor(222, 170, 30));
        painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 50, 0));
        painter.drawEllipse(QPointF(8, 10.6), 1.3, 1.3);
        painter.drawRect(QRectF(7.5, 11, 1, 2.5));
        // The painter must release the pixmap before the pixmap is added to the icon.
        painter.end();
        drawn.addPixmap(pixmap);
    }
    return drawn;
}

QColor DataSelectionDialog::damagedColor() {
    return QColor(255, 0, 0);
}

QColor DataSelectionDialog::upgradeLockedColor() {
    return QColor(128, 128, 128);
}

// The focused row's text colour differs between standalone and client/server operation.
QColor DataSelectionDialog::focusedTextColor(bool standalone) {
    return standalone ? QColor(0x00, 0x00, 0x80) : QColor(0x00, 0x40, 0x80);
}

QColor DataSelectionDialog::focusedRowBackground() {
    return QColor(0xCC, 0xE4, 0xFF);
}

// Gives the colour a cell's text is shown in. With FocusedRowDelegate installed, the delegate's
// own option is asked, so a damaged focused row reads red. Any other delegate is imitated as a
// plain one: the item's own foreground wins unless the cell is selected.
QColor DataSelectionDialog::shownTextColor(int row, int column) const {
    const QModelIndex index = grid_->model()->index(row, column);
    const bool selected = grid_->selectionModel()->isSelected(index);
    const auto* delegate = dynamic_cast<const FocusedRowDelegate*>(grid_->itemDelegate());
    if (delegate == nullptr) {
        // As a plain item delegate draws it.
        const QVariant own = index.data(Qt::ForegroundRole);
        return own.isValid() && !selected
                   ? own.value<QBrush>().color()
                   : grid_->palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    }
    const QStyleOptionViewItem option = delegate->shownOption(index);
    return option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

DataSelectionDialog::DataSelectionDialog(const SelectionServices& services, UserInteraction& ui,
                                         QWidget* owner)
    : QDialog(owner), services_(services), ui_(ui), model_(services, ui) {
    setWindowTitle(QStringLiteral("データ選択"));
    // The window cannot be resized; the grid and hint area below also have fixed sizes.
    setFixedSize(992, 564);

    auto* top = new QHBoxLayout;
    // The data place panel of the client/server kinds.
    placePanel_ = new QWidget(this);
    auto* placeLayout = new QHBoxLayout(placePanel_);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->addWidget(new QLabel(QStringLiteral("データの場所:"), placePanel_));
    placeBox_ = new QComboBox(placePanel_);
    placeBox_->setMinimumWidth(200);
    placeLayout->addWidget(placeBox_);
    placeSettings_ = new QPushButton(QStringLiteral("設定"), placePanel_);
    // Creating, renaming and ordering places is the accounting system's
    // administration, not offered here.
    placeSettings_->setEnabled(false);
    placeLayout->addWidget(placeSettings_);
    SetHint(placeBox_,
            QStringLiteral("データの場所を選択します。|データの場所をドロップダウンリストより"
                           "選択します。選択された場所のデータリストが表示されます。"));
    SetHint(placeSettings_,
            QStringLiteral("データの場所を設定します。|データの場所を設定する画面が開きます。"));
    // The place chooser is shown only outside standalone operation.
    placePanel_->setVisible(!model_.grid().standalone());
    // activated fires even when the same entry is picked again, so placeChanged tests for a real
    // change itself.
    connect(placeBox_, &QComboBox::activated, this, &DataSelectionDialog::placeChanged);
    // The filter lets a focus-out or Tab/Enter on the box take the new place.
    placeBox_->installEventFilter(this);
    top->addWidget(placePanel_);
    sharedAutoTransfer_ = new QCheckBox(QStringLiteral("共有データの取得と保管を自動化する"), this);
    top->addStretch();
    top->addWidget(sharedAutoTransfer_);
    // The captions are in the same order as ToolIcon's table, so index i picks the matching icon.
    const char* toolCaptions[] = {"共有保管", "共有取得", "検索解除", "検索", "情報", "更新"};
    for (std::size_t i = 0; i < std::size(toolCaptions); ++i) {
        auto* button =
            new QPushButton(ToolIcon(*style(), i), QString::fromUtf8(toolCaptions[i]), this);
        // Tool buttons of a toolbar: a click leaves the keyboard focus on the
        // grid, so Enter still chooses the focused row afterwards.
        button->setFocusPolicy(Qt::NoFocus);
        tools_.push_back(button);
        top->addWidget(button);
    }
    // The search (processing type 3) is not offered here: its buttons stay
    // disabled and without hints. The shared transfers follow the focused
    // row; the details and the refresh of the list are always there.
    for (QPushButton* button : tools_) {
        // At first only the refresh (index 5) is enabled. The details button is enabled below, and
        // the store and fetch buttons are set for each row by updateKeys.
        button->setEnabled(button == tools_[5]);
    }
    // The shared transfers belong to standalone operation.
    tools_[0]->setVisible(model_.grid().standalone());
    tools_[1]->setVisible(model_.grid().standalone());
    SetHint(tools_[0], QStringLiteral("選択した共有ﾃﾞｰﾀを他のPCで使用可能にします。"
                                      "保管を行うと［共有］欄にｱｲｺﾝが付きます。|"));
    SetHint(tools_[1], QStringLiteral("空白行を選択してｸﾘｯｸすると［共有ﾃﾞｰﾀの選択］画面が開きます。"
                                      "共有ﾃﾞｰﾀ行を選択してｸﾘｯｸすると選択可能になります。"
                                      "（［共有］欄のｱｲｺﾝが外れます。）|"));
    connect(tools_[0], &QPushButton::clicked, this, &DataSelectionDialog::storeShared);
    connect(tools_[1], &QPushButton::clicked, this, &DataSelectionDialog::fetchShared);
    connect(tools_[5], &QPushButton::clicked, this, &DataSelectionDialog::refreshList);
    SetHint(tools_[5],
            QStringLiteral("ﾃﾞｰﾀﾘｽﾄを更新します。［F5：ﾃﾞｰﾀ削除］や［F7：復元］などの機能を使わずに"
                           "移行したﾃﾞｰﾀを再表示します。|ﾃﾞｰﾀﾘｽﾄを更新します。入力済み仕訳件数や"
                           "部門・本支店の設定状況など、選択ﾃﾞｰﾀの基本情報を表示します。\r\n"
                           "ﾃﾞｰﾀ選択画面におけるﾃﾞｰﾀの表示名を変更することも可能です。"));
    sharedAutoTransfer_->setVisible(model_.grid().standalone());
    // Writes the choice into the model, then refreshes the keys, because the shared buttons'
    // states depend on it. prepare blocks this signal while it sets the box from the context.
    connect(sharedAutoTransfer_, &QCheckBox::toggled, this, [this](bool on) {
        model_.shared().setSharedAutoTransfer(on);
        updateKeys();
    });
    SetHint(sharedAutoTransfer_,
            QStringLiteral("ﾁｪｯｸを入れると取得・保管ﾎﾞﾀﾝを使わずに共有ﾃﾞｰﾀを処理できます。"
                           "空白行に共有ﾃﾞｰﾀを割り当てる場合やLANから切り離してﾃﾞｰﾀ持ち出す場合は"
                           "ﾁｪｯｸを外してください。|"));
    QPushButton* details = tools_[4];
    details->setEnabled(true);
    SetHint(details, QStringLiteral("「ﾃﾞｰﾀの詳細情報」画面を開きます。入力済み仕訳件数や部門・本支"
                                    "店の設定状況など、選択ﾃﾞｰﾀの基本情報を表示します。|"
                                    "「ﾃﾞｰﾀの詳細情報」画面を開きます。入力済み仕訳件数や部門・本支"
                                    "店の設定状況など、選択ﾃﾞｰﾀの基本情報を表示します。\r\n"
                                    "ﾃﾞｰﾀ選択画面におけるﾃﾞｰﾀの表示名を変更することも可能です。"));
    connect(details, &QPushButton::clicked, this, &DataSelectionDialog::showDetails);
    // Created once and prepared before each showing. It is its own window, so the longHint loop
    // below skips its controls.
    details_ = new DataDetailsDialog(services, ui, this);
    // The input and info are read from the details model when F7 runs, so they belong to the row
    // the dialog was last prepared for.
    details_->setRebuildAction([this] {
        const DataDetailsModel& details = details_->model();
        return RebuildDataSet(RebuildServices{services_.context, services_.connections,
                                              services_.maintenance, services_.dataSets.stateFile(),
                                              services_.reporter},
                              details.input(), details.info(), ui_);
    });

    // "共有取得" on an empty row: the shared data set comes from the shared
    // data selection.
    sharedChooser_ = [this](SharedChoice& choice) {
        // Opens the shared data selection modally. If it is cancelled or yields no choice, this
        // returns false and leaves choice untouched.
        SharedDataSelectionDialog box(services_, ui_, this);
        if (box.exec() != QDialog::Accepted || !box.choice()) {
            return false;
        }
        choice = {box.choice()->sharedFolder, box.choice()->serverFolder, box.choice()->name};
        return true;
    };

    // kColumns columns in all; only the first nine are ever shown.
    grid_ = new QTableWidget(0, kColumns, this);
    grid_->setFixedSize(961, 368);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->verticalHeader()->hide();
    // The focused row: dark text in the active colour on a light ground.
    QPalette gridPalette = grid_->palette();
    gridPalette.setColor(QPalette::Highlight, focusedRowBackground());
    grid_->setPalette(gridPalette);
    grid_->setItemDelegate(
        new FocusedRowDelegate(grid_, focusedTextColor(model_.grid().standalone())));
    for (int column = 0; column < kColumns; ++column) {
        if (column < 9) {
            grid_->setColumnWidth(column, kColumnWidths[column]);
        } else {
            grid_->setColumnHidden(column, true);
        }
    }
    // Exactly one icon column is shown: the lock column outside standalone operation, the shared
    // column in standalone operation. The condition below therefore holds, and the name column
    // narrows to 248.
    grid_->setColumnHidden(7, model_.grid().standalone());
    grid_->setColumnHidden(8, !model_.grid().standalone());
    if (!grid_->isColumnHidden(7) || !grid_->isColumnHidden(8)) {
        grid_->setColumnWidth(2, kNameWidthBesideIcons);
    }
    // The grid's filter takes Enter, F12, Escape and incremental-search keys before the grid
    // handles them.
    grid_->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataSelectionDialog::headerClicked);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { selectFocused(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { updateKeys(); });
    connect(grid_, &QTableWidget::cellClicked, this, &DataSelectionDialog::cellClicked);
    SetHint(grid_, QString::fromUtf8(kGridHint));

    search_ = new GridIncrementalSearch(grid_, 1, this);

    hint_ = new QPlainTextEdit(this);
    hint_->setReadOnly(true);
    hint_->setFixedSize(961, 65);
    // Without focus, the hint area cannot take the focus away and overwrite its own text.
    hint_->setFocusPolicy(Qt::NoFocus);

    auto* bottom = new QHBoxLayout;
    // The stretch goes before the last key only, which pushes that key to the right edge.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i] = new QPushButton(this);
        keys_[i]->setFocusPolicy(Qt::NoFocus);
        if (i == keys_.size() - 1) {
            bottom->addStretch();
        }
        bottom->addWidget(keys_[i]);
    }
    // Only the first key (cancel) and the tenth (choose) are wired to clicks here.
    connect(keys_[0], &QPushButton::clicked, this, &DataSelectionDialog::reject);
    connect(keys_[9], &QPushButton::clicked, this, &DataSelectionDialog::selectFocused);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_);
    layout->addWidget(hint_);
    layout->addLayout(bottom);
    // Runs after every control exists, so each control given a hint by SetHint gets this dialog as
    // its event filter.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Only this window's controls: the details dialog has its own hint
        // area.
        if (w->window() == this && w->property("longHint").isValid()) {
            w->installEventFilter(this);
        }
    }
    updateKeys();
    // run refuses a modal showing while this is still false.
    created_ = true;
}

DataSelectionDialog::~DataSelectionDialog() = default;

QLineEdit* DataSelectionDialog::searchBox() const {
    return search_->box();
}

QTimer* DataSelectionDialog::searchTimer() const {
    return search_->timer();
}

void DataSelectionDialog::setParams(const ParameterLines& lines) {
    model_.setParams(lines);
    // Any form style other than 0, 1 or 2 keeps the window above other windows.
    if (model_.formStyle() != 0 && model_.formStyle() != 1 && model_.formStyle() != 2) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

std::int32_t DataSelectionDialog::run(bool modal) {
    // Override cursors stack, so they are restored until none is left.
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
    // A modeless showing returns 1 at once and skips the created_ check and the centring.
    if (!modal) {
        prepare();
        show();
        return 1;
    }
    if (!created_) {
        ui_.error("データ選択画面の初期化に失敗しました。\r処理を終了します。");
        return -1;
    }
    // Centres the window on the primary screen's available area. Without a screen it stays where
    // it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    prepare();
    // The result is whatever done lets through, after the model's closeQuery.
    return exec();
}

// Takes ownership of the module object. If the window is still shown or manualFree is set, the
// pointer is released without deleting. Outside manualFree, WA_DeleteOnClose then makes the window
// delete itself when it closes. Otherwise the object is destroyed here.
void DataSelectionDialog::adoptSelf(std::unique_ptr<ProcessModuleObject> self) {
    if (isVisible() || model_.manualFree()) {
        // Still shown (modeless) or kept by request: freed when closed, or
        // with the application.
        setAttribute(Qt::WA_DeleteOnClose, !model_.manualFree());
        static_cast<void>(self.release());
        return;
    }
    self.reset();
}

void DataSelectionDialog::prepare() {
    // The model comes first: the check box, the place list and the grid all read from it.
    model_.prepare();
    // Signals are blocked so that setting the box does not run the toggled handler and write the
    // value back into the model.
    sharedAutoTransfer_->blockSignals(true);
    sharedAutoTransfer_->setChecked(services_.context.sharedAutoTransfer);
    sharedAutoTransfer_->blockSignals(false);
    placeBox_->clear();
    for (const std::string& name : model_.placeChoice().places().names()) {
        placeBox_->addItem(Q(name));
    }
    placeBox_->setCurrentIndex(model_.placeChoice().index());
    // Drops any place change still waiting from an earlier showing.
    placeChanging_ = false;
    fillGrid();
    // Lets the next showEvent place the focus again.
    focusedOnShow_ = false;
}

void DataSelectionDialog::placeChanged() {
    // The box's index already matches the model's and no change is waiting, so nothing needs to be
    // done.
    if (placeBox_->currentIndex() == model_.placeChoice().index() && !placeChanging_) {
        return;
    }
    // The grid waits until the choice is taken, when the box is left.
    if (!placeChanging_) {
        // Saved only on the first change. Later activations would otherwise save the disabled
        // states set below.
        searchButtonsEnabled_ = {tools_[2]->isEnabled(), tools_[3]->isEnabled()};
    }
    placeChanging_ = true;
    // A disabled grid also changes the function-key captions that updateKeys gets from the model.
    grid_->setEnabled(false);
    tools_[2]->setEnabled(false);
    tools_[3]->setEnabled(false);
    updateKeys();
}

// Runs when the place box loses focus or on Tab/Enter. If the person went back to the original
// place, no choice is made, but the grid is still enabled again and refilled.
void DataSelectionDialog::takePlace() {
    if (!placeChanging_) {
        return;
    }
    placeChanging_ = false;
    if (placeBox_->currentIndex() != model_.placeChoice().index()) {
        model_.placeChoice().choose(placeBox_->currentIndex());
    }
    grid_->setEnabled(true);
    tools_[2]->setEnabled(searchButtonsEnabled_[0]);
    tools_[3]->setEnabled(searchButtonsEnabled_[1]);
    fillGrid();
}

// Only a click in the lock column (7) outside standalone operation toggles the row's lock. Only
// that row is redrawn.
void DataSelectionDialog::cellClicked(int gridRow, int column) {
    if (column != 7 || model_.grid().standalone() || gridRow < 0 ||
        gridRow >= static_cast<int>(rows_.size())) {
        return;
    }
    model_.upkeep().toggleLock(rows_[static_cast<std::size_t>(gridRow)]);
    fillRow(gridRow);
    updateKeys();
}

void DataSelectionDialog::fillGrid() {
    // rows_ is replaced, so every pointer from focusedRow is invalid after this call.
    rows_ = model_.grid().gridRows();
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(rows_.size()));
    // Header texts are taken again on each fill, so they follow any change the model makes on
    // sorting.
    for (int column = 0; column < 9; ++column) {
        grid_->setHorizontalHeaderItem(column,
                                       new QTableWidgetItem(Q(model_.grid().headerText(column))));
    }
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        fillRow(row);
    }
    if (!rows_.empty()) {
        // Column 1 is where the focus is placed, here and after every refocus.
        grid_->setCurrentCell(0, 1);
    }
    updateKeys();
}

void DataSelectionDialog::fillRow(int gridRow) {
    const DataSelectionGridRow& row = rows_[static_cast<std::size_t>(gridRow)];
    const DataListRow& rec = model_.grid().rowOf(row);
    // An invalid colour leaves the cell at its default colour. A damaged row (DATA_STATUS 1) stays
    // red even when an upgrade is also due.
    QColor text;
    if (rec.DATA_STATUS == 1) {
        text = damagedColor();
    } else if (model_.grid().upgradeProhibitedAndDue(rec)) {
        text = upgradeLockedColor();
    }
    for (int column = 0; column < kColumns; ++column) {
        QString value = Q(model_.grid().cellText(row, column));
        auto* item = new QTableWidgetItem;
        if (column == 7 || column == 8) {
            // The lock and shared icons.
            item->setData(Qt::UserRole, value == QLatin1String("1"));
            if (value == QLatin1String("1")) {
                item->setIcon(column == 7 ? lockIcon()
                                          : style()->standardIcon(QStyle::SP_DriveNetIcon));
            }
        } else {
            item->setText(value);
        }
        if (text.isValid()) {
            item->setForeground(text);
        }
        grid_->setItem(gridRow, column, item);
    }
}

// Gives a pointer into rows_ that holds only until the next fillGrid. Callers that refill first
// copy the row.
const DataSelectionGridRow* DataSelectionDialog::focusedRow() const {
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return nullptr;
    }
    return &rows_[static_cast<std::size_t>(row)];
}

void DataSelectionDialog::updateKeys() {
    // The model gets the current fetch and store states (in that order) and returns the new ones.
    const SharedButtonStates shared = model_.shared().sharedButtons(
        focusedRow(), {tools_[1]->isEnabled(), tools_[0]->isEnabled()});
    tools_[0]->setEnabled(shared.store);
    tools_[1]->setEnabled(shared.fetch);
    // One caption for each key, indexed like keys_.
    const std::vector<std::string> captions =
        model_.choice().functionCaptions(focusedRow(), grid_->isEnabled());
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i]->setText(Q(captions[i]));
        // A key whose caption is only its own name does nothing.
        keys_[i]->setEnabled(!captions[i].ends_with(":"));
    }
}

// The focused row's work folder is remembered so the same data set can be focused again after the
// re-sort. With no focused row the folder is empty, and the first row stays focused.
void DataSelectionDialog::headerClicked(int column) {
    const DataSelectionGridRow* focused = focusedRow();
    const std::string folder = focused != nullptr ? model_.grid().rowOf(*focused).workFolder : "";
    // false means the click changed nothing, so the grid is left as it is.
    if (!model_.grid().headerClick(column)) {
        return;
    }
    fillGrid();
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        if (!folder.empty() &&
            model_.grid().rowOf(rows_[static_cast<std::size_t>(row)]).workFolder == folder) {
            grid_->setCurrentCell(row, 1);
            break;
        }
    }
}

void DataSelectionDialog::refreshList() {
    // rowAt(0) is -1 when no row is visible; 0 is passed then.
    const int top = grid_->rowAt(0);
    const DataListRefreshResult result =
        model_.upkeep().refreshList({top < 0 ? 0 : top, grid_->currentRow()}, grid_->isEnabled());
    if (!result.ran) {
        return;
    }
    fillGrid();
    if (result.place.focusRow >= 0) {
        grid_->setCurrentCell(result.place.focusRow, 1);
    }
    // With the grid's default per-item scrolling, the bar's value is the index of the top row.
    grid_->verticalScrollBar()->setValue(result.place.topRow);
    grid_->setFocus();
    updateKeys();
}

void DataSelectionDialog::selectFocused() {
    const DataSelectionGridRow* focused = focusedRow();
    // Checked before the caption, so a damaged row gets its message even while the choose key is
    // disabled.
    if (focused != nullptr && grid_->isEnabled() && IsDamagedRow(model_.grid().rowOf(*focused))) {
        // A damaged row cannot be chosen; the person is told why.
        ui_.error(DamagedRowMessage());
        return;
    }
    // A caption of only "F12:" means choosing is not offered for this row.
    if (keys_[9]->text() == QLatin1String("F12:") || focused == nullptr) {
        return;
    }
    // Taken before select, which may change the grid's state.
    const int gridRow = grid_->currentRow();
    const FolderCheckResult result = model_.choice().select(*focused);
    if (result == FolderCheckResult::Usable) {
        // done may still be vetoed by the model's closeQuery.
        done(static_cast<int>(DataSelectionResult::Chosen));
        return;
    }
    // The row is redrawn so it shows in the damaged colour.
    if (result == FolderCheckResult::Damaged) {
        fillRow(gridRow);
    }
    updateKeys();
}

// Refills the grid and refocuses a row of the given entry. An exact child match wins and ends the
// search. Otherwise the first row of the entry with a negative child is kept. Example: for entry
// 3, child 2, if child 2 is gone, entry 3's row with child -1 is focused. With child -1 both
// conditions agree, and the first such row is taken.
void DataSelectionDialog::refillKeepingFocus(std::int32_t entry, std::int32_t child) {
    fillGrid();
    int focus = -1;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const DataSelectionGridRow& r = rows_[static_cast<std::size_t>(row)];
        if (r.entry == entry && (r.child == child || (focus < 0 && r.child < 0))) {
            focus = row;
            if (r.child == child) {
                break;
            }
        }
    }
    if (focus >= 0) {
        grid_->setCurrentCell(focus, 1);
        grid_->scrollToItem(grid_->item(focus, 1));
    }
    grid_->setFocus();
    updateKeys();
}

void DataSelectionDialog::showDetails() {
    // The grid is disabled while a place change waits to be taken.
    if (!grid_->isEnabled()) {
        ui_.inform("データリストが応答状態ではないので処理は行えません。");
        return;
    }
    const DataSelectionGridRow* focused = focusedRow();
    if (focused == nullptr) {
        return;
    }
    // The row is copied because the refill at the end replaces rows_.
    const DataSelectionGridRow row = *focused;
    // true means the row's state changed, so it is redrawn before the dialog opens.
    if (model_.upkeep().checkBeforeDetails(row)) {
        fillRow(grid_->currentRow());
        updateKeys();
    }
    details_->prepare(model_.upkeep().detailsInput(row));
    const bool accepted = details_->exec() == QDialog::Accepted;
    // Tested whether or not the dialog was accepted, since F7 can rebuild and the person can still
    // cancel. afterRebuild runs before applyDetails.
    if (details_->output().rebuilt) {
        model_.upkeep().afterRebuild(row);
    }
    if (accepted) {
        model_.upkeep().applyDetails(row, details_->output());
    }
    refillKeepingFocus(row.entry, row.child);
}

bool DataSelectionDialog::chooseSharedDataSet(SharedChoice& choice) {
    // With no chooser set, nothing can be chosen and the fetch stops.
    return sharedChooser_ && sharedChooser_(choice);
}

void DataSelectionDialog::fetchShared() {
    const DataSelectionGridRow* focused = focusedRow();
    if (focused == nullptr) {
        return;
    }
    const DataSelectionGridRow row = *focused;
    // NotDone only refreshes the keys. A cancelled shared selection leaves everything as it was.
    // Both other outcomes refocus on the entry's row with child -1.
    switch (model_.shared().fetchSharedRow(row)) {
    case SharedFetchOutcome::NotDone:
        updateKeys();
        return;
    case SharedFetchOutcome::ChooseSharedDataSet: {
        SharedChoice choice;
        if (!chooseSharedDataSet(choice)) {
            return;
        }
        model_.shared().assignSharedDataSet(row, choice.sharedFolder, choice.serverFolder,
                                            choice.name);
        break;
    }
    case SharedFetchOutcome::Transferred:
        break;
    }
    refillKeepingFocus(row.entry, -1);
}

void DataSelectionDialog::storeShared() {
    const DataSelectionGridRow* focused = focusedRow();
    if (focused == nullptr) {
        return;
    }
    const DataSelectionGridRow row = *focused;
    // The row is copied before the store, since the refill replaces rows_.
    model_.shared().storeSharedRow(row);
    refillKeepingFocus(row.entry, -1);
}

// Cancelling goes through done like choosing, so the model can veto it too.
void DataSelectionDialog::reject() {
    done(static_cast<int>(DataSelectionResult::Cancelled));
}

void DataSelectionDialog::done(int result) {
    // The model may veto the close (None) or return another result. The model is closed before the
    // dialog ends.
    const DataSelectionResult closeResult =
        model_.choice().closeQuery(static_cast<DataSelectionResult>(result));
    if (closeResult == DataSelectionResult::None) {
        return;
    }
    model_.close();
    QDialog::done(static_cast<int>(closeResult));
}

void DataSelectionDialog::keyPressEvent(QKeyEvent* event) {
    // Keys the focused control left alone: F12 and Enter choose the focused
    // row wherever the focus is.
    if (event->key() == Qt::Key_F12 || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        selectFocused();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DataSelectionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Any filtered widget that gets the focus shows its long hint; a widget without one clears
        // the area.
        hint_->setPlainText(watched->property("longHint").toString());
    }
    // Leaving the place box takes the waiting place, by mouse as well as by keyboard.
    if (watched == placeBox_ && event->type() == QEvent::FocusOut) {
        takePlace();
    }
    if (watched == placeBox_ && event->type() == QEvent::KeyPress && placeChanging_) {
        // While the grid waits for the new place nothing else in the dialog
        // may take the focus, so Tab and Enter take the place and move on.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            takePlace();
            grid_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Enter and F12 choose, and Escape cancels, before the grid can use these keys itself. Other
    // keys go to the incremental search first.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_F12) {
            selectFocused();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (search_->keyPressed(key)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DataSelectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing after prepare places the focus, so re-showing keeps where the person
    // was.
    if (focusedOnShow_) {
        return;
    }
    focusedOnShow_ = true;
    // A negative row means the previous folder is not in the list, and the focus stays where
    // fillGrid put it.
    const int row = model_.grid().previousFolderRow(rows_);
    if (row >= 0) {
        grid_->setCurrentCell(row, 1);
        // Up to six rows above the focused one stay in view.
        grid_->verticalScrollBar()->setValue(std::max(row - 6, 0));
    }
    grid_->setFocus();
    updateKeys();
}

} // namespace verda
