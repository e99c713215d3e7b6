/*
 * Compares the figures an asset's register row stores with what the calculation result gives, and
 * with the lowest closing value the rules allow, then turns each disagreement into a finding with
 * a readable sentence. CheckStoredFigures rounds every amount to whole yen the way the file writes
 * it before comparing, so both sides are held in the same form. StoredFigureRuleName and
 * StoredFigureFindingSentence give a rule's label and its sentence, and StoredFigureFindingText
 * joins the one-line asset name, the label and the sentence.
 */
#include "depreciation/stored_figure_check.h"

#include "common/text_number.h"
#include "depreciation/asset_calculation.h"

namespace verda {
namespace {

// An amount as the file writes it.
Money FileYen(Money amount) {
    // The mode is fixed here, whatever rounding the calculation used: 1,234.5 yen becomes 1,235
    // and -1,234.5 becomes -1,235.
    return RoundYen(RoundingMode::HalfAwayFromZero, amount);
}

std::string YenText(Money amount) {
    // Takes the whole yen of the rounded amount and groups its digits, as in the 161,800円 of the
    // header's example.
    return GroupedNumber(FileYen(amount).truncatedYen()) + "円";
}

// The name on one line: a control character (a line break typed into the
// register) becomes a blank.
std::string OneLine(std::string_view name) {
    std::string text(name);
    // Works byte by byte on UTF-8 text: every byte of a multi-byte character is 0x80 or above, so
    // only ASCII control bytes and DEL are replaced and the text stays valid.
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return text;
}

bool InScheduleList(const AssetCalculationResult& calc) {
    // Only a small-amount asset outside the period is left out; every other method is listed
    // whatever inPeriod says.
    return calc.method != DepreciationMethod::SmallAmount || calc.inPeriod;
}

bool HasFloor(DepreciationMethod method) {
    switch (method) {
    case DepreciationMethod::StraightLine:
    case DepreciationMethod::DecliningBalance:
        return true;
    case DepreciationMethod::None:
    case DepreciationMethod::EqualInstalments:
    case DepreciationMethod::ThreeYearLumpSum:
    case DepreciationMethod::SmallAmount:
    case DepreciationMethod::LeasePeriod:
        return false;
    }
    // Reached only with a value outside the enum's named cases.
    return false;
}

} // namespace

std::vector<StoredFigureFinding> CheckStoredFigures(const RegisterRow& row,
                                                    const AssetCalculationResult& calc,
                                                    const PeriodFacts& period,
                                                    std::string_view assetName) {
    std::vector<StoredFigureFinding> findings;
    // A row the schedule does not list reaches no file, so it gives no finding even when its
    // figures disagree.
    if (!InScheduleList(calc)) {
        return findings;
    }
    // Both sides are rounded again because the stored side comes straight from the register with
    // up to four decimals; the finding keeps the rounded values.
    const auto differs = [&](StoredFigureRule rule, Money stored, Money expected) {
        if (FileYen(stored) != FileYen(expected)) {
            findings.push_back(
                {row.REC, std::string(assetName), rule, FileYen(stored), FileYen(expected)});
        }
    };
    // Rounded once here so the sums below work on the same whole-yen values as the file: ordinary
    // 160,000.4 and special 800.4 become 160,000 and 800, giving 160,800 rather than a rounded
    // 160,801.
    const Money ordinary = FileYen(calc.ordinaryDepreciation);
    const Money special = FileYen(calc.extraDepreciation);
    const Money total = FileYen(calc.totalDepreciation);
    const Money opening = FileYen(calc.openingBookValue);
    const Money closing = FileYen(calc.closingBookValue);
    const bool inUse = calc.disposalKind == DisposalKind::InUse;

    differs(StoredFigureRule::TotalDepreciation, total, ordinary + special);
    if (inUse) {
        // A disposed or sold asset closes with no book value, so opening less total does not
        // describe it and the check is skipped.
        differs(StoredFigureRule::ClosingBookValue, closing, opening - total);
    }
    // Entered by hand, the stored figure is the one the result carries:
    // there is no computed figure to hold it against.
    if (row.ISINPFUTUSYOUKIN == 0) {
        differs(StoredFigureRule::OrdinaryDepreciation, row.FUTUSYOUKIN, ordinary);
    }

    // The floor check needs an asset still in use on a method that keeps a floor; the first three
    // checks have already run.
    if (!inUse || !HasFloor(calc.method)) {
        return findings;
    }
    // The 1-yen memorandum floor is the default and stays for the 2007 and 2012 generations.
    StoredFigureRule floorRule = StoredFigureRule::MemorandumValue;
    Money floor = Money::fromYen(1);
    if (calc.rateKind == RateGeneration::Before2007) {
        const Money fivePercent = FivePercentAmount(calc.acquisitionCost, period);
        // With a 5% amount of 50,000 in a write-down period, an opening of 48,000 keeps the 1-yen
        // floor while an opening of 60,000 gives the 50,000 floor.
        if (!(IsWriteDownPeriod(period) && opening <= fivePercent)) {
            floorRule = StoredFigureRule::FivePercentLimit;
            floor = fivePercent;
        }
    }
    // Both must hold: closing 40,000 under a 50,000 floor after opening at 45,000 is reported, but
    // closing 40,000 after opening at 40,000 was left by an earlier period and is not.
    if (closing < floor && closing < opening) {
        findings.push_back({row.REC, std::string(assetName), floorRule, closing, floor});
    }
    return findings;
}

std::string_view StoredFigureRuleName(StoredFigureRule rule) {
    switch (rule) {
    case StoredFigureRule::TotalDepreciation:
        return "償却費合計";
    case StoredFigureRule::ClosingBookValue:
        return "未償却残高";
    case StoredFigureRule::OrdinaryDepreciation:
        return "普通償却費";
    case StoredFigureRule::MemorandumValue:
        return "備忘価額";
    case StoredFigureRule::FivePercentLimit:
        return "償却可能限度額";
    }
    // Returned only for a value outside the named rules.
    return "";
}

std::string StoredFigureFindingSentence(const StoredFigureFinding& finding) {
    const std::string stored = YenText(finding.stored);
    const std::string expected = YenText(finding.expected);
    // Stays empty for a rule value outside the switch's cases.
    std::string sentence;
    switch (finding.rule) {
    case StoredFigureRule::TotalDepreciation:
        sentence = "会計データの償却費合計 " + stored + "が、普通償却費と特別償却費の合計 " +
                   expected + "と一致しません。";
        break;
    case StoredFigureRule::ClosingBookValue:
        sentence = "会計データの未償却残高 " + stored +
                   "が、期首帳簿価額から償却費合計を差し引いた " + expected + "と一致しません。";
        break;
    case StoredFigureRule::OrdinaryDepreciation:
        sentence = "会計データの普通償却費 " + stored + "が、償却計算による普通償却費 " + expected +
                   "と一致しません（中間ファイルには計算による額が入ります）。";
        break;
    case StoredFigureRule::MemorandumValue:
        sentence =
            "会計データの未償却残高 " + stored + "が、備忘価額 " + expected + "を下回っています。";
        break;
    case StoredFigureRule::FivePercentLimit:
        sentence = "会計データの未償却残高 " + stored + "が、取得価額の5%の " + expected +
                   "を下回っています（償却可能限度額を超えた償却です）。";
        break;
    }
    return sentence;
}

std::string StoredFigureFindingText(const StoredFigureFinding& finding) {
    // The name goes through OneLine so that a line break typed into the register cannot split the
    // one-line text.
    return "「" + OneLine(finding.assetName) + "」 " +
           std::string(StoredFigureRuleName(finding.rule)) + ": " +
           StoredFigureFindingSentence(finding);
}

} // namespace verda
