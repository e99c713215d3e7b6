/*
 * Ties the agricultural statement record to the statement loader. Every header and
 * printed-schedule accessor, const or mutable, returns a field of the one statement_ member, so
 * what the loader writes through the mutable ones is what StatementRecord() returns.
 */
#pragma once

#include "statement/agriculture_statement.h"
#include "statement/statement_loader.h"

namespace verda {

/// Loader of the agricultural (農業所得用) statement.
class AgricultureStatementLoader : public StatementLoader {
public:
    explicit AgricultureStatementLoader(DataModule& dm);

    const AgricultureStatement& StatementRecord() const { return statement_; }
    const StatementHeader& Header() const override { return statement_.Header; }
    const PrintedSchedule& printedSchedule() const override { return statement_.schedule; }

protected:
    StatementHeader& MutableHeader() override { return statement_.Header; }
    PrintedSchedule& mutablePrintedSchedule() override { return statement_.schedule; }
    void SelectMain() override { SelectAgriculture(); }

private:
    void SelectAgriculture();

    AgricultureStatement statement_;
};

} // namespace verda
