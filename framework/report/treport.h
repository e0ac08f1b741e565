#pragma once
// A list report built in code: one A4 page layout with a title, a page
// header, a master-data band, a summary and a page footer. Prepare lays the
// bands out on pages: the title on the first page, then on every page the
// page header, as many master-data instances as fit and the footer at the
// bottom; the summary after the last instance. Widget free: no application
// object is needed to build or prepare a report, but for a stretched band
// that holds text: its text is measured in the fonts of a QGuiApplication.

#include "framework/report/tpreparedreport.h"
#include "framework/report/treportband.h"

#include <functional>

class TReport
{
public:
    // Fills the master-data band's memos for the next data line and says
    // whether there is one. Called once per instance; after false no more.
    using TNextRecord = std::function<bool()>;

    TReport();

    TReportPage Page;
    TReportBand &Title() { return FTitle; }
    TReportBand &PageHeader() { return FPageHeader; }
    TReportBand &MasterData() { return FMasterData; }
    TReportBand &Summary() { return FSummary; }
    TReportBand &PageFooter() { return FPageFooter; }

    void SetNextRecord(TNextRecord next) { FNextRecord = std::move(next); }

    // Without a callback the master-data band prints nothing. Memos with
    // expressions on get "[<Date>]" as dd.MM.yyyy, "[<Time>]" as HH:mm:ss
    // (both from TQORClock, read once) and "[Page]" as the page number.
    TPreparedReport Prepare();

private:
    TReportBand FTitle;
    TReportBand FPageHeader;
    TReportBand FMasterData;
    TReportBand FSummary;
    TReportBand FPageFooter;
    TNextRecord FNextRecord;
};
