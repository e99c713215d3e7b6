/*
 * Ties the general statement record to the statement loader. Every header and printed-schedule
 * accessor, const or mutable, returns a field of the single statement_ member, and SelectMain runs
 * SelectGeneral.
 */
#pragma once

#include "statement/general_statement.h"
#include "statement/statement_loader.h"

namespace verda {

/// Loader of the general (一般用) statement.
class GeneralStatementLoader : public StatementLoader {
public:
    explicit GeneralStatementLoader(DataModule& dm);

    const GeneralStatement& StatementRecord() const { return statement_; }
    const StatementHeader& Header() const override { return statement_.Header; }
    const PrintedSchedule& printedSchedule() const override { return statement_.schedule; }

protected:
    StatementHeader& MutableHeader() override { return statement_.Header; }
    PrintedSchedule& mutablePrintedSchedule() override { return statement_.schedule; }
    void SelectMain() override { SelectGeneral(); }

private:
    void SelectGeneral();

    GeneralStatement statement_;
};

} // namespace verda
