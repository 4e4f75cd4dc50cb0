// `corvane draw`: the flowsheets of a drawing file as SVG pictures, from what the reader answers.
#pragma once

#include <ostream>
#include <string>

namespace corvane::cli {

struct DrawOptions {
  std::string drawing;     // the drawing file
  std::string run;         // the run's summary file, or empty: then the drawing's own IDs are asked for
  std::string flowsheet;   // the one flowsheet to draw, or empty for every one
  std::string output;      // the SVG file (cli/output_target.h; a stream takes one flowsheet)
  std::string units;       // setting files for opening the run, or empty for the bundled ones
  std::string properties;
};

// The file each flowsheet goes to when every one is drawn: "Main" (or, without it, the first
// flowsheet) to `output`, every other one beside it with "-" and its name added to the file's
// stem ("plant.svg" and "B1" give "plant-B1.svg"); characters a file name cannot hold become "_".
std::string FlowsheetFile(const std::string& output, const std::string& flowsheet, bool primary);

// Draws. Each file written is named on `out`; problems go to `errors`. Exit statuses as for the
// import (cli/exit_status.h): 1 when the run or the drawing cannot be opened, 2 for a flowsheet the
// drawing does not have or an output that cannot take the pictures, 3 when some item could not be
// asked for (the pictures are written without it), 4 when a picture cannot be written.
int RunDraw(const DrawOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace corvane::cli
