#pragma once

#include "common/date.h"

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

/// The basic settings of a data set: its ACCDEF1 row, the names derived from
/// it and the data-set variables and counts read with it (readDataSetSettings).
struct DataSetSettings {
    std::int32_t groupId = 0;    ///< GROUPID
    std::string dataListName;    ///< ENTTEXT
    std::int32_t dataType = 0;   ///< DATATYPE: 1 法人, 2 個人, 3 医療法人
    std::string dataTypeName;    ///< derived from DATATYPE
    std::int32_t codeType = 0;   ///< CODETYPE
    std::string codeTypeName;    ///< derived; empty for data types 1 and 3
    std::string tradeName;       ///< SHOUGOU: trade or company name
    std::int32_t fiscalYear = 0; ///< NENDO: fiscal year number
    Date periodStart;            ///< KISHU: period start
    Date periodEnd;              ///< KIMATU: period end
    /// SIME: closing day, 1-28, or 99 for the month's last day.
    std::int32_t sime = 0;
    std::int32_t startMonth = 0; ///< KAISINO: start month number
    /// First and last position of the period on the 16-slot period scale:
    /// slot 0 is the opening, slots 1-12 the period's months in order.
    std::int32_t periodStartSlot = 0;
    std::int32_t periodEndSlot = 0;
    std::int32_t taxDefaultExclusive = 0; ///< TAXDEFUH
    std::int32_t taxKanni = 0;            ///< TAXKANNI: simplified tax
    std::int32_t taxBusinessKind = 0;     ///< TAXJIGYOU: business kind
    /// SDAI_HASUU1: 0 truncate, 1 half away from zero, 2 away from zero.
    std::int32_t roundingMode = 0;
    /// SDAI_HASUU2: rounding of the 5% residual amount.
    std::int32_t residualRoundingMode = 0;
    /// SDAI_HASUU3: rounding of the necessary-expense amount; 0 when missing.
    std::int32_t expenseRoundingMode = 0;

    std::string serial;              ///< SERIAL
    std::int32_t personInCharge = 0; ///< TANTOU: person in charge
    std::string scode1;              ///< SCODE1
    std::string skana;               ///< SKANA
    std::int32_t siten = 0;          ///< SITEN: branch switch
    std::int32_t bumon = 0;          ///< BUMON: department switch
    std::int32_t dataLock = 0;       ///< DATALOCK
    /// OLD_TAX_RATE1-5 and NEW_TAX_RATE1-5, rounded to whole numbers.
    std::array<std::int64_t, 5> oldTaxRates{};
    std::array<std::int64_t, 5> newTaxRates{};
    /// The remaining ACCDEF1 columns as text, by column name, kept for the
    /// family's other programs; this system reads none of them.
    std::map<std::string, std::string> otherColumns;

    /// System accounts ("現金", "事業主貸", ...) found in the data set, by name.
    std::map<std::string, SystemAccountCode> systemAccounts;

    // Data-set variables of group "基本設定".
    std::int32_t importsPastDetails = 0; ///< "過去明細取り込み"
    std::int32_t mergeKind = 0;          ///< "合算データ区分"
    std::int32_t mergeMemberCount = 0;   ///< "合算データ数"
    std::int32_t ikkatsuZeinuki = 0;     ///< "一括税抜処理"
    std::int32_t kamokuCodeDigits = 0;   ///< "科目コード桁数"
    std::int32_t hojoCodeDigits = 0;     ///< "補助コード桁数"
    std::int32_t bumonCodeDigits = 0;    ///< "部門コード桁数"
    std::int32_t printPeriodKbn = 0;     ///< "印刷用期間使用区分"
    std::int32_t printPeriodStart = 0;   ///< "印刷用期間（期首）"
    std::int32_t printPeriodEnd = 0;     ///< "印刷用期間（期末）"
    std::int32_t kobetsuGenkaKbn = 0;    ///< "個別原価使用区分"
    std::string kobetsuGenkaName;        ///< "個別原価別名"
    std::int32_t kobetsuGenkaDigits = 0; ///< "個別原価コード桁数"
    std::int32_t useMyNumber = 0;        ///< "＃USE"
    std::string myNumberKey;             ///< "＃KEY"
    std::string myNumberValue;           ///< "＃VALUE"
    /// "データパスワード" and "データパスワードV2": enciphered by the
    /// accounting system; carried, never used.
    std::string dataPassword;
    std::string dataPasswordV2;
    // Group "減価償却設定".
    std::int32_t transition250 = 0; ///< "250%定率法で償却する経過措置"
    std::int32_t transition200 = 0; ///< "200%定率法で償却する経過措置"
    // Group "通信設定".
    std::int32_t cloudKbn = 0; ///< "クラウド区分"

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
    DataSetSettings accInf;
    /// "%d.%d.%d" of the data version (readDataVersion).
    std::string dataVersion;
};

} // namespace verda
