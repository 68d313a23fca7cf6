#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "rules/climate_normals.h"

namespace zorva {

class PdfDocument;

// Ends a report with a page of two charts of its records, by their own
// dates: "Temperatura [°C]" (a band from Tmin to Tmax and a line for the
// mean) above "Opad [mm]" (bars). Ranges longer than 120 days are drawn by
// weeks or months, as the charts say. The page gets the report's header and
// footer like any other; its texts are in the report fonts, which must be
// registered. With `normals`, the temperature chart also shows the normal's
// monthly mean as a dashed step line, and bars of monthly precipitation each
// carry the normal's total for the days of the month the records span as a
// marker; both are named in the legends.
void add_chart_page(PdfDocument& pdf, const std::vector<nlohmann::json>& records,
                    const ClimateNormals* normals = nullptr);

}  // namespace zorva
