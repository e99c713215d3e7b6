/*
 * Builds the search condition form and moves a SearchCondition between it and the caller.
 * setRecord fills the inputs, record reads them back over a copy of the held record, and edit runs
 * the dialog modally and returns what OK stored. The operator and edition lists are fetched once
 * at construction and fill the person and version boxes after a leading 選択なし entry. Each input
 * carries a short tooltip and a long hint, and the event filter copies the long hint into the hint
 * area when the input takes focus.
 */
#include "selection_ui/search_condition_dialog.h"

#include "data/app_context.h"
#include "data/database_connections.h"
#include "selection/selection_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace verda {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// Tooltip (short part) and hint area text (long part) of a "short|long" hint.
void SetHint(QWidget* widget, const char* hint) {
    const QString text = QString::fromUtf8(hint);
    // The text is split at the first '|': "abc| def" gives the tooltip "abc" and the long hint
    // "def". Without a bar, both get the whole text.
    const qsizetype bar = text.indexOf('|');
    widget->setToolTip(bar < 0 ? text : text.left(bar));
    widget->setProperty("longHint", bar < 0 ? text : text.mid(bar + 1).trimmed());
}

} // namespace

// table_ is declared before rec_, so it is built first and rec_ can start from its cleared record;
// this member order must stay.
SearchConditionDialog::SearchConditionDialog(const SelectionServices& services,
                                             std::int32_t listType, std::uint8_t oemFlag,
                                             std::int32_t appMajor, QWidget* owner)
    : QDialog(owner), table_(services.context, services.connections, services.reporter, listType),
      rec_(table_.clearRecord()),
      operators_(OperatorChoices(services.connections.systemTransaction(),
                                 services.context.connectionSettings.groupNumber)),
      editions_(EditionChoices(oemFlag, appMajor)) {
    setWindowTitle(QStringLiteral("検索条件の設定"));
    setFixedSize(524, 360);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    code_ = new QLineEdit(group);
    code_->setMaxLength(8);
    // With the input method off, typing goes straight into the code box without composition.
    code_->setAttribute(Qt::WA_InputMethodEnabled, false);
    kind_ = new QComboBox(group);
    for (const DataKindChoice& choice : DataKindChoices()) {
        kind_->addItem(Q(choice.text));
    }
    name_ = new QLineEdit(group);
    name_->setMaxLength(40);
    person_ = new QComboBox(group);
    person_->addItem(QStringLiteral("選択なし"));
    for (const OperatorChoice& op : operators_) {
        person_->addItem(QStringLiteral("%1:%2").arg(op.code).arg(Q(op.name)));
    }
    version_ = new QComboBox(group);
    version_->addItem(QStringLiteral("選択なし"));
    for (const EditionChoice& edition : editions_) {
        version_->addItem(Q(edition.name));
    }
    everyTime_ = new QCheckBox(QStringLiteral("この検索条件を毎回有効にする"), group);
    const std::pair<const char*, QWidget*> rows[] = {{"コード:", code_},
                                                     {"データ区分:", kind_},
                                                     {"データリスト名:", name_},
                                                     {"担当者:", person_},
                                                     {"データバージョン:", version_}};
    int r = 0;
    for (const auto& [label, widget] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), group), r, 0);
        grid->addWidget(widget, r, 1);
        ++r;
    }
    // The switch sits in the second column under the inputs, in row r, which is 5 after the loop.
    grid->addWidget(everyTime_, r, 1);

    hint_ = new QPlainTextEdit(this);
    hint_->setReadOnly(true);
    hint_->setFocusPolicy(Qt::NoFocus);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
    ok_->setDefault(true);
    // OK stores the form into rec_ before accepting, and that is what edit hands back. Cancel
    // leaves rec_ as setRecord set it.
    connect(ok_, &QPushButton::clicked, this, [this] {
        rec_ = record();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    SetHint(kind_, "選択した区分に該当するデータを抽出して表示します。|"
                   "選択した区分に該当するデータを抽出して表示します。");
    SetHint(code_, "入力したコードを前方一致（先頭一致）で抽出して表示します。|"
                   "入力したコード前方一致（先頭一致）で抽出して表示します。");
    SetHint(name_, "入力した文字を含むデータを抽出して表示します。|"
                   "入力した文字を含むデータを抽出して表示します。");
    SetHint(person_, "選択したｵﾍﾟﾚｰﾀが担当するデータを抽出して表示します。|"
                     "選択したｵﾍﾟﾚｰﾀが担当するデータを抽出して表示します。");
    SetHint(version_, "選択したﾊﾞｰｼﾞｮﾝのデータを抽出して表示します。| "
                      "選択したﾊﾞｰｼﾞｮﾝのデータを抽出して表示します。");
    SetHint(everyTime_, "ここで設定した条件に該当するデータだけを常時表示させる場合にﾁｪｯｸします。| "
                        "ここで設定した条件に該当するデータだけを常時表示させる場合にﾁｪｯｸします。");
    SetHint(ok_, "設定した条件に該当するデータを表示します。| "
                 "設定した条件に該当するデータを表示します。");
    SetHint(cancel_, "データの検索を中止します。| データの検索を中止します。");
    // The filter on each of these widgets shows its long hint when it gets focus.
    for (QWidget* w : {static_cast<QWidget*>(code_), static_cast<QWidget*>(kind_),
                       static_cast<QWidget*>(name_), static_cast<QWidget*>(person_),
                       static_cast<QWidget*>(version_), static_cast<QWidget*>(everyTime_),
                       static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)}) {
        w->installEventFilter(this);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(hint_);
    layout->addLayout(buttons);
}

void SearchConditionDialog::setRecord(const SearchCondition& rec) {
    rec_ = rec;
    code_->setText(Q(rec.DATACODE));
    kind_->setCurrentIndex(DataKindIndex(rec.DATATYPE, rec.CODETYPE));
    name_->setText(Q(rec.DATANAME));
    // The loop has no break, so when codes repeat the last match wins. No match leaves 0, the 選択なし
    // entry.
    int person = 0;
    for (std::size_t i = 0; i < operators_.size(); ++i) {
        if (operators_[i].code == rec.TANTO) {
            person = static_cast<int>(i) + 1;
        }
    }
    person_->setCurrentIndex(person);
    // Editions are matched by name, so a name found in no edition selects index 0.
    int version = 0;
    for (std::size_t i = 0; i < editions_.size(); ++i) {
        if (editions_[i].name == rec.SEIHINNAME) {
            version = static_cast<int>(i) + 1;
        }
    }
    version_->setCurrentIndex(version);
    everyTime_->setChecked(rec.JYOKENUSE == 1);
}

SearchCondition SearchConditionDialog::record() const {
    // Starting from rec_ keeps the fields the form does not show as they were set.
    SearchCondition rec = rec_;
    // An empty kind box (index -1) falls back to the first kind.
    const DataKindChoice& kind =
        DataKindChoices()[static_cast<std::size_t>(std::max(kind_->currentIndex(), 0))];
    rec.DATATYPE = kind.dataType;
    rec.CODETYPE = kind.codeType;
    rec.DATACODE = code_->text().toStdString();
    rec.DATANAME = name_->text().toStdString();
    const int person = person_->currentIndex();
    // Box index i means operator i-1; index 0 means no operator and stores code 0.
    rec.TANTO = person > 0 ? operators_[static_cast<std::size_t>(person - 1)].code : 0;
    const int version = version_->currentIndex();
    if (version > 0) {
        const EditionChoice& edition = editions_[static_cast<std::size_t>(version - 1)];
        // Major 5 and minor 2, for example, store DATAVER "5.2".
        rec.DATAVER = std::to_string(edition.major) + "." + std::to_string(edition.minor);
        rec.SEIHINNAME = edition.name;
    } else {
        rec.DATAVER.clear();
        rec.SEIHINNAME = "選択なし";
    }
    // Conditions made with this form always match the edition exactly.
    rec.versionMatchMode = VersionMatchMode::Exact;
    rec.JYOKENUSE = everyTime_->isChecked() ? 1 : 0;
    return rec;
}

bool SearchConditionDialog::edit(SearchCondition& rec) {
    setRecord(rec);
    // Any close other than OK returns false and leaves the caller's record untouched.
    if (exec() != QDialog::Accepted) {
        return false;
    }
    rec = rec_;
    return true;
}

void SearchConditionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The code box gets focus each time the dialog is shown, which also puts its hint in the hint
    // area.
    code_->setFocus();
}

bool SearchConditionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        hint_->setPlainText(watched->property("longHint").toString());
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace verda
