/*
 * Implements the Qt window "データの詳細情報" for one data set. It has a management group (folder, state,
 * clear-state box, update lock, restriction notice), a basic group (ten read-only facts and the
 * editable data list name), a hint area, seven function-key buttons, and OK and Cancel. Content
 * and rules come from DataDetailsModel: prepare loads the model, and fill copies its texts and
 * read-only flag into the widgets. accept passes the name and the check boxes to the model, which
 * may keep the dialog open. Focus changes show a widget's long hint and re-caption the keys, and
 * F7 runs the optional rebuild action, after which the model is prepared again from its own input.
 */
#include "selection_ui/data_details_dialog.h"

#include "common/user_interaction.h"
#include "platform/sjis.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>

namespace verda {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// Tooltip (short part) and hint area text (long part) of a "short|long"
/// hint; the long part's CR LF line breaks become plain line breaks.
void SetHint(QWidget* widget, const QString& hint) {
    // Without a bar, the whole text is both tooltip and long hint. With "A|B\r\nC", the tooltip is
    // "A" and the long hint is "B" and "C" on two lines.
    const qsizetype bar = hint.indexOf('|');
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    QString longPart = bar < 0 ? hint : hint.mid(bar + 1);
    longPart.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Kept as the dynamic property "longHint", which eventFilter shows in the hint area on
    // FocusIn.
    widget->setProperty("longHint", longPart);
}

/// The data list name holds at most 40 bytes in Shift-JIS: typing stops
/// there instead of the name being cut when it is stored.
class SjisLengthValidator : public QValidator {
public:
    SjisLengthValidator(std::size_t maxBytes, QObject* parent)
        : QValidator(parent), maxBytes_(maxBytes) {}

    // Returning Invalid rejects the edit itself, so the box never holds more than the limit.
    // Twenty two-byte characters make 40 bytes and pass; a twenty-first is refused.
    State validate(QString& input, int&) const override {
        return SjisByteLength(input.toStdString()) <= maxBytes_ ? Acceptable : Invalid;
    }

private:
    std::size_t maxBytes_;
};

// Also used as setMaxLength, which caps the name at 40 characters. The validator is what limits
// wider characters.
constexpr std::size_t kNameBytes = 40;

// The order must match the texts array in fill(), and basic_ is indexed against these ten captions
// in the constructor.
const char* const kBasicCaptions[] = {
    "コード:",   "データ区分:",   "会社名:",   "フリガナ:",   "会計年度:",
    "会計期間:", "担当者コード:", "部門管理:", "本支店管理:", "仕訳件数:"};

} // namespace

DataDetailsDialog::DataDetailsDialog(const SelectionServices& services, UserInteraction& ui,
                                     QWidget* owner)
    : QDialog(owner), ui_(ui), model_(services, ui) {
    setWindowTitle(QStringLiteral("データの詳細情報"));
    setFixedSize(932, 457);

    auto* management = new QGroupBox(QStringLiteral("管理情報"), this);
    management->setFixedSize(441, 217);
    auto* left = new QGridLayout(management);
    folder_ = new QLineEdit(management);
    folder_->setReadOnly(true);
    state_ = new QLabel(management);
    clearState_ = new QCheckBox(QStringLiteral("データの状態をクリアする"), management);
    {
        QPalette red = clearState_->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
        clearState_->setPalette(red);
    }
    updateLock_ = new QCheckBox(QStringLiteral("禁止する"), management);
    restrictionIcon_ = new QLabel(management);
    restrictionIcon_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    restriction_ = new QLabel(
        QStringLiteral("現在、オペレータ毎のデータ選択は制限されていません。"), management);
    restriction_->setWordWrap(true);
    {
        QFont bold = restriction_->font();
        bold.setBold(true);
        restriction_->setFont(bold);
        QPalette blue = restriction_->palette();
        blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
        restriction_->setPalette(blue);
    }
    left->addWidget(new QLabel(QStringLiteral("データフォルダ:"), management), 0, 0);
    left->addWidget(folder_, 0, 1);
    left->addWidget(new QLabel(QStringLiteral("データの状態:"), management), 1, 0);
    left->addWidget(state_, 1, 1);
    left->addWidget(clearState_, 2, 1);
    left->addWidget(new QLabel(QStringLiteral("データの更新:"), management), 3, 0);
    left->addWidget(updateLock_, 3, 1);
    auto* notice = new QHBoxLayout;
    notice->addWidget(restrictionIcon_);
    notice->addWidget(restriction_, 1);
    left->addLayout(notice, 4, 0, 1, 2);
    left->setRowStretch(5, 1);

    auto* basic = new QGroupBox(QStringLiteral("基本情報"), this);
    basic->setFixedSize(441, 305);
    auto* right = new QGridLayout(basic);
    name_ = new QLineEdit(basic);
    name_->setMaxLength(static_cast<int>(kNameBytes));
    name_->setValidator(new SjisLengthValidator(kNameBytes, name_));
    // The name row is inserted after the fourth caption (フリガナ): grid rows 0–3 are facts, row 4 is
    // the name and rows 5–10 the rest.
    int row = 0;
    for (std::size_t i = 0; i < basic_.size(); ++i) {
        right->addWidget(new QLabel(QString::fromUtf8(kBasicCaptions[i]), basic), row, 0);
        basic_[i] = new QLabel(basic);
        basic_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        right->addWidget(basic_[i], row, 1);
        ++row;
        if (i == 3) {
            right->addWidget(new QLabel(QStringLiteral("データリスト名:"), basic), row, 0);
            right->addWidget(name_, row, 1);
            ++row;
        }
    }
    right->setColumnStretch(1, 1);

    hint_ = new QPlainTextEdit(this);
    hint_->setReadOnly(true);
    hint_->setFixedSize(889, 65);
    hint_->setFocusPolicy(Qt::NoFocus);

    auto* bottom = new QHBoxLayout;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Buttons take no focus, so clicking one leaves the keyboard focus, and thus the shown
        // hint and key captions, unchanged.
        keys_[i] = new QPushButton(this);
        keys_[i]->setFixedSize(90, 26);
        keys_[i]->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(keys_[i]);
        connect(keys_[i], &QPushButton::clicked, this,
                [this, i] { pressKey(static_cast<int>(i)); });
    }
    bottom->addStretch();
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    ok_->setFixedSize(90, 26);
    cancel_->setFixedSize(90, 26);
    // With auto-default off, Enter reaches keyPressEvent instead of triggering a default button.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);
    connect(ok_, &QPushButton::clicked, this, &DataDetailsDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &DataDetailsDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(management, 0, Qt::AlignTop);
    groups->addWidget(basic, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addStretch();
    layout->addWidget(hint_, 0, Qt::AlignHCenter);
    layout->addLayout(bottom);

    SetHint(clearState_, QString::fromUtf8(DataDetailsModel::clearStateHint()));
    SetHint(updateLock_, QString::fromUtf8(DataDetailsModel::updateLockHint()));
    SetHint(ok_, QString::fromUtf8(DataDetailsModel::okHint()));
    SetHint(cancel_, QString::fromUtf8(DataDetailsModel::cancelHint()));
    // Only these widgets show long hints and re-caption keys on focus changes; hint_ and the
    // labels are not filtered.
    for (QWidget* w : {static_cast<QWidget*>(folder_), static_cast<QWidget*>(clearState_),
                       static_cast<QWidget*>(updateLock_), static_cast<QWidget*>(name_),
                       static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)}) {
        w->installEventFilter(this);
    }
    updateKeys();
    // Set last, so showEvent can tell whether construction reached its end.
    created_ = true;
}

DataDetailsDialog::~DataDetailsDialog() = default;

QLabel* DataDetailsDialog::basicField(int index) const {
    // at() throws std::out_of_range for an index outside the ten fields.
    return basic_.at(static_cast<std::size_t>(index));
}

QPushButton* DataDetailsDialog::keyButton(int index) const {
    return keys_.at(static_cast<std::size_t>(index));
}

void DataDetailsDialog::setRebuildAction(std::function<bool()> action) {
    rebuildAction_ = std::move(action);
    // The F7 caption depends on whether an action is set, so the keys are re-captioned.
    updateKeys();
}

void DataDetailsDialog::prepare(const DataDetailsInput& input) {
    model_.prepare(input);
    fill();
}

void DataDetailsDialog::fill() {
    folder_->setText(Q(model_.folderText()));
    // Cursor at 0 keeps the start of a long path visible.
    folder_->setCursorPosition(0);
    SetHint(folder_, Q(model_.folderHint()));
    state_->setText(Q(model_.stateText()));
    // The clear request is reset on every fill, including the one after a rebuild.
    clearState_->setChecked(false);
    clearState_->setVisible(model_.clearStateOffered());
    updateLock_->setChecked(model_.updateLockChecked());
    restrictionIcon_->setVisible(model_.restrictionNoticeShown());
    restriction_->setVisible(model_.restrictionNoticeShown());

    const std::string texts[] = {model_.codeText(),           model_.kindText(),
                                 model_.tradeNameText(),      model_.kanaText(),
                                 model_.fiscalYearText(),     model_.periodText(),
                                 model_.personInChargeText(), model_.departmentsText(),
                                 model_.branchesText(),       model_.journalCountText()};
    for (std::size_t i = 0; i < basic_.size(); ++i) {
        basic_[i]->setText(Q(texts[i]));
    }
    name_->setText(Q(model_.nameBoxText()));

    const bool readOnly = model_.readOnly();
    updateLock_->setEnabled(!readOnly);
    name_->setReadOnly(readOnly);
    name_->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    QPalette palette = name_->palette();
    // A read-only name box takes its group's window colour, so it looks like the other fields.
    palette.setColor(QPalette::Base, readOnly
                                         ? name_->parentWidget()->palette().color(QPalette::Window)
                                         : QApplication::palette().color(QPalette::Base));
    name_->setPalette(palette);
    SetHint(name_, Q(model_.nameHint()));
    ok_->setVisible(model_.okVisible());
    // Before the dialog is shown the hint is left alone; showEvent clears it then.
    if (isVisible()) {
        hint_->clear();
    }
    updateKeys();
}

bool DataDetailsDialog::inputMethodOn() const {
    // True only while the name can actually be typed into, which is when the model offers the
    // input-method captions.
    return name_->hasFocus() && !name_->isReadOnly() && name_->isEnabled();
}

void DataDetailsDialog::updateKeys() {
    // The model must give at least as many captions as there are keys, since each key is captioned
    // by index and back() is overwritten.
    std::vector<std::string> captions = model_.keyCaptions(inputMethodOn());
    // Without a rebuild action, F7 is captioned "F7:" and so disabled.
    if (!rebuildAction_) {
        captions.back() = "F7:";
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        keys_[i]->setText(Q(captions[i]));
        // A key whose caption is only its own name does nothing.
        keys_[i]->setEnabled(!captions[i].ends_with(":") && !rebuilding_);
    }
}

void DataDetailsDialog::pressKey(int index) {
    // Keeps a disabled key's function key (F1–F7) from acting, since keyPressEvent routes those
    // keys here without checking.
    if (!keys_.at(static_cast<std::size_t>(index))->isEnabled()) {
        return;
    }
    // Index 6 is F7; the other keys have no action in this dialog.
    if (index == 6) {
        rebuild();
    }
}

void DataDetailsDialog::rebuild() {
    // rebuilding_ blocks a second run while the action is still in progress.
    if (!rebuildAction_ || rebuilding_) {
        return;
    }
    rebuilding_ = true;
    updateKeys();
    setEnabled(false);
    bool rebuilt = false;
    try {
        rebuilt = rebuildAction_();
    } catch (...) {
        setEnabled(true);
        rebuilding_ = false;
        updateKeys();
        throw;
    }
    setEnabled(true);
    rebuilding_ = false;
    if (rebuilt) {
        // The facts are read again from the rebuilt data set.
        const DataDetailsInput input = model_.input();
        model_.prepare(input);
        model_.setRebuilt();
        fill();
    }
    updateKeys();
    if (model_.readOnly() || !name_->isEnabled()) {
        cancel_->setFocus();
    } else {
        name_->setFocus();
    }
}

void DataDetailsDialog::accept() {
    // A hidden OK also blocks Enter, which reaches accept through keyPressEvent.
    if (!ok_->isVisible()) {
        return;
    }
    std::string name = name_->text().toStdString();
    // The clear request counts only when the box is offered.
    const bool close = model_.accept(name, clearState_->isVisible() && clearState_->isChecked(),
                                     updateLock_->isChecked());
    // The model may adjust the name (passed by reference); the box shows the adjusted text and the
    // dialog stays open.
    if (!close) {
        name_->setText(Q(name));
        return;
    }
    QDialog::accept();
}

void DataDetailsDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F7) {
        // F1 to F7 become key indexes 0 to 6, so F7 reaches rebuild.
        pressKey(key - Qt::Key_F1);
        return;
    }
    // F8 and F12 are swallowed so they do nothing here.
    if (key == Qt::Key_F8 || key == Qt::Key_F12) {
        return;
    }
    // Only plain Enter or keypad Enter is handled; with Shift or another modifier the key goes to
    // QDialog.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter presses the focused button, else OK.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DataDetailsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (event->type() == QEvent::FocusIn) {
            // A widget without the property shows an empty hint, since an invalid QVariant
            // converts to an empty string.
            hint_->setPlainText(watched->property("longHint").toString());
        }
        if (watched == name_) {
            // Focus entering or leaving the name changes inputMethodOn, and so the key captions.
            updateKeys();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DataDetailsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!created_) {
        ui_.error("データの詳細情報画面の初期化に失敗しました。\r処理を終了します。");
        // Queued, so the rejection runs after the show has completed.
        QMetaObject::invokeMethod(
            this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    hint_->clear();
    // A read-only view starts on Cancel; an editable one starts in the name box when it is
    // enabled.
    if (model_.readOnly()) {
        cancel_->setFocus();
    } else if (name_->isEnabled()) {
        name_->setFocus();
    }
    updateKeys();
}

} // namespace verda
