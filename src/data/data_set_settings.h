#pragma once

#include "common/data_type.h"
#include "common/date.h"
#include "common/money.h"
#include "common/statement_form.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace verda {

/// Code and user code of one of the data set's system accounts (ACCDEF2 joined with KAMOKUMST).
struct SystemAccountCode {
    std::string kcode;
    std::string userCode;
};

/// A data set's ACCDEF1 row (its basic settings) as stored: one field per
/// column the program reads by name, the codes as the stored integers. The
/// program works with the typed facts of DataSetSettings, made from this row
/// once where it is read; the row itself is kept for the family's other
/// programs and for reports that show what is stored.
struct BasicSettingsRow {
    std::int32_t GROUPID = 0;
    std::string ENTTEXT;
    std::int32_t DATATYPE = 0;
    std::int32_t CODETYPE = 0;
    std::string SHOUGOU;
    std::int32_t NENDO = 0;
    Date KISHU;
    Date KIMATU;
    std::int32_t SIME = 0;
    std::int32_t KAISINO = 0;
    std::int32_t TAXDEFUH = 0;
    std::int32_t TAXKANNI = 0;
    std::int32_t TAXJIGYOU = 0;
    std::int32_t SDAI_HASUU1 = 0;
    std::int32_t SDAI_HASUU2 = 0;
    /// 0 when the data set has no such column.
    std::int32_t SDAI_HASUU3 = 0;
    std::string SERIAL;
    std::int32_t TANTOU = 0;
    std::string SCODE1;
    std::string SKANA;
    std::int32_t SITEN = 0;
    std::int32_t BUMON = 0;
    std::int32_t DATALOCK = 0;
    /// OLD_TAX_RATE1-5 and NEW_TAX_RATE1-5, rounded to whole numbers.
    std::array<std::int64_t, 5> OLD_TAX_RATE{};
    std::array<std::int64_t, 5> NEW_TAX_RATE{};
    /// The remaining ACCDEF1 columns as text, by column name; this system
    /// reads none of them.
    std::map<std::string, std::string> otherColumns;
};

/// The basic settings of a data set as the program uses them: the facts of
/// its ACCDEF1 row, typed where the row is read (DataSetSettingsReader), the
/// names derived from them, and the data-set variables and counts read with
/// them. Every later step takes the typed facts it needs from here as values.
struct DataSetSettings {
    /// The row the facts below were made from.
    BasicSettingsRow row;

    std::string dataListName;              ///< ENTTEXT
    DataType dataType = DataType::Unknown; ///< DATATYPE
    std::string dataTypeName;              ///< "法人", "個人" or "医療法人"
    /// The statement form of CODETYPE (a data set of a corporation has
    /// CODETYPE 1, the general form).
    StatementForm statementForm = StatementForm::General;
    std::string codeTypeName;    ///< "一般", ...; empty for data types 1 and 3
    std::string tradeName;       ///< SHOUGOU: trade or company name
    std::int32_t fiscalYear = 0; ///< NENDO: the number of the term
    Date periodStart;            ///< KISHU
    Date periodEnd;              ///< KIMATU
    /// SIME: closing day of the accounting month, 1-28, or 99 for the month's
    /// last day (any other value: calendar months).
    std::int32_t closingDay = 0;
    std::int32_t startMonth = 0; ///< KAISINO: start month number
    /// First and last position of the period on the 16-slot period scale:
    /// slot 0 is the opening, slots 1-12 the period's months in order.
    std::int32_t periodStartSlot = 0;
    std::int32_t periodEndSlot = 0;
    /// SDAI_HASUU1: rounding of depreciation amounts (for individuals also
    /// of the guarantee amount).
    RoundingMode depreciationRounding = RoundingMode::Truncate;
    /// SDAI_HASUU1 held one of the three named codes 0, 1, 2. Any other code
    /// rounds half away from zero, yet the intermediate file reports it to
    /// the tax-return application as truncation ("1"), as the family always
    /// has.
    bool depreciationRoundingCodeKnown = true;
    /// SDAI_HASUU2: rounding of the 5% residual amount of pre-2007 assets.
    RoundingMode residualRounding = RoundingMode::Truncate;
    /// SDAI_HASUU3: rounding of the amount counted as necessary expense;
    /// truncation when the data set has no such column.
    RoundingMode expenseRounding = RoundingMode::Truncate;

    /// System accounts ("現金", "事業主貸", ...) found in the data set, by name.
    std::map<std::string, SystemAccountCode> systemAccounts;

    // Data-set variables of group "基本設定".
    std::int32_t importsPastDetails = 0;   ///< "過去明細取り込み"
    std::int32_t mergeKind = 0;            ///< "合算データ区分"
    std::int32_t mergeMemberCount = 0;     ///< "合算データ数"
    std::int32_t bulkTaxExclusion = 0;     ///< "一括税抜処理"
    std::int32_t accountCodeDigits = 0;    ///< "科目コード桁数"
    std::int32_t subAccountCodeDigits = 0; ///< "補助コード桁数"
    std::int32_t departmentCodeDigits = 0; ///< "部門コード桁数"
    std::int32_t printPeriodKind = 0;      ///< "印刷用期間使用区分"
    std::int32_t printPeriodStart = 0;     ///< "印刷用期間（期首）"
    std::int32_t printPeriodEnd = 0;       ///< "印刷用期間（期末）"
    std::int32_t jobCostingKind = 0;       ///< "個別原価使用区分"
    std::string jobCostingName;            ///< "個別原価別名"
    std::int32_t jobCostingCodeDigits = 0; ///< "個別原価コード桁数"
    std::int32_t useMyNumber = 0;          ///< "＃USE"
    std::string myNumberKey;               ///< "＃KEY"
    std::string myNumberValue;             ///< "＃VALUE"
    /// "データパスワード" and "データパスワードV2": enciphered by the
    /// accounting system; carried, never used.
    std::string dataPassword;
    std::string dataPasswordV2;
    // Group "減価償却設定".
    std::int32_t transition250 = 0; ///< "250%定率法で償却する経過措置"
    std::int32_t transition200 = 0; ///< "200%定率法で償却する経過措置"
    // Group "通信設定".
    std::int32_t cloudKind = 0; ///< "クラウド区分"

    /// Departments with a code (BUMONMST), counted when BUMON is nonzero.
    std::int32_t departmentCount = 0;
    /// The newest ACCVERSION row.
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor1 = 0;
    std::int32_t versionMinor2 = 0;
};

/// The data set that is open: empty folder until one has been chosen.
struct CurrentDataSet {
    /// The data folder chosen in the data selection.
    std::string dataFolder;
    DataSetSettings settings;
    /// "%d.%d.%d" of the data version (readDataVersion).
    std::string dataVersion;
};

} // namespace verda
