/*
 * Declares the real-estate loader. It keeps its own RealEstateStatement and answers the base
 * class's header and schedule accessors, both read-only and mutable, from that record. The base
 * class's SelectMain hook is routed to SelectRealEstate.
 */
#pragma once

#include "statement/real_estate_statement.h"
#include "statement/statement_loader.h"

namespace verda {

/// Loader of the real-estate (不動産所得用) statement.
class RealEstateStatementLoader : public StatementLoader {
public:
    explicit RealEstateStatementLoader(DataModule& dm);

    const RealEstateStatement& StatementRecord() const { return statement_; }
    const StatementHeader& Header() const override { return statement_.Header; }
    const PrintedSchedule& printedSchedule() const override { return statement_.schedule; }

protected:
    StatementHeader& MutableHeader() override { return statement_.Header; }
    PrintedSchedule& mutablePrintedSchedule() override { return statement_.schedule; }
    void SelectMain() override { SelectRealEstate(); }

private:
    void SelectRealEstate();

    // Backs every header and schedule accessor of this class, so all of them see the same record.
    RealEstateStatement statement_;
};

} // namespace verda
