// TKINFO, TKTITL and TKCOMP: the run's texts and counts.
#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/sumaccess.h"

using namespace corvane::toolkit;

namespace {
constexpr std::size_t kDateTimeParts = 6;
}

extern "C" TK_API void TKINFO(char* program, tk_width program_width, char* run_name, tk_width run_name_width,
                              char* run_date, tk_width run_date_width, char* input_file, tk_width input_file_width,
                              tk_int* version, tk_int* date_time, tk_int* block_count, tk_int* stream_count,
                              tk_int* flowsheet_count, tk_int* all_component_count) {
  Guarded("TKINFO", nullptr, [&] {
    PutText(program, program_width, {});
    PutText(run_name, run_name_width, {});
    PutText(run_date, run_date_width, {});
    PutText(input_file, input_file_width, {});
    Put(version, 0);
    for (std::size_t i = 0; i < kDateTimeParts; ++i) PutAt(date_time, i, 0);
    Put(block_count, 0);
    Put(stream_count, 0);
    Put(flowsheet_count, 0);
    Put(all_component_count, 0);
    const Summary* summary = Results("TKINFO", nullptr);
    if (!summary) return;
    const RunInfo& run = summary->run;
    PutText(program, program_width, run.program);
    PutText(run_name, run_name_width, run.name);
    PutText(run_date, run_date_width, run.date);
    PutText(input_file, input_file_width, run.input_file);
    Put(version, run.version);
    for (std::size_t i = 0; i < kDateTimeParts; ++i) PutAt(date_time, i, run.date_time[i]);
    Put(block_count, CountOf(summary->blocks.size()));
    Put(stream_count, CountOf(summary->streams.size()));
    Put(flowsheet_count, summary->flowsheet_count);
    Put(all_component_count, CountOf(summary->components.size() + summary->extra_components.size()));
  });
}

extern "C" TK_API void TKTITL(char* title, tk_width title_width) {
  Guarded("TKTITL", nullptr, [&] {
    PutText(title, title_width, {});
    if (const Summary* summary = Results("TKTITL", nullptr)) PutText(title, title_width, summary->run.title);
  });
}

extern "C" TK_API void TKCOMP(tk_int* count, tk_int* extra_count) {
  Guarded("TKCOMP", nullptr, [&] {
    Put(count, 0);
    Put(extra_count, 0);
    if (const Summary* summary = Results("TKCOMP", nullptr)) {
      Put(count, CountOf(summary->components.size()));
      Put(extra_count, CountOf(summary->extra_components.size()));
    }
  });
}
