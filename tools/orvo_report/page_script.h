#pragma once
// The fixed parts of the report page: its style, its body's frame and the
// script that draws the timeline, the summary and the filters from the
// page's data (report_page.cpp writes the data).
namespace orvo::report {

extern const char* const kPageStyle;
extern const char* const kPageBody;
extern const char* const kPageScript;

}  // namespace orvo::report
