// Reading one list of an outside library the one way: its announced count checked and every array
// sized alike (ListSize, outside/buffer.h), the filling call made, and its rows walked from 1 to
// the count the call left, each row turned into entries by the caller. How a run-time failure of
// one of these steps is treated is the walk's FailureRule, the same for every step.
//
//   ListWalk list(rule, "TKBRES entry", kSpareEntries);
//   if (!list.Size(announced)) return;            // refused, and the rule dropped the failure
//   auto names = BlankRecords<12>(list.entries());
//   Array1<DOUBLE> values(list.entries());
//   LONG count = announced, status = 0;
//   list.Fill([&] { toolkit.TKBRES(..., &count, FirstByte(names), 12, FirstElement(values), ..., &status); });
//   if (status == 0) list.Walk(count, [&](int i) { ... add entry i ... });
#pragma once

#include <optional>
#include <string_view>

#include "outside/buffer.h"
#include "outside/failure.h"

namespace corvane {

// Whether the run-time failures of a procedure's steps end the call or are dropped. A rule starts
// by letting every failure pass (the call ends); once StartIgnoring has been called, a failing
// step is skipped and the procedure goes on with the next one. There is no way back.
class FailureRule {
 public:
  // The rule of a procedure that traps nothing: every failure ends the call.
  static const FailureRule& Untrapped() {
    static const FailureRule rule;
    return rule;
  }

  void StartIgnoring() { ignoring_ = true; }
  bool Ignoring() const { return ignoring_; }

  // Runs `step`. Before StartIgnoring a RunTimeFailure passes to the caller; afterwards it is
  // dropped and the step counts as not done. Other exceptions always pass.
  template <class Step>
  void Run(Step&& step) const {
    if (!ignoring_) {
      step();
      return;
    }
    try {
      step();
    } catch (const RunTimeFailure&) {
    }
  }

 private:
  bool ignoring_ = false;
};

// One list read under a FailureRule. `rule` must outlive the walk (it may start ignoring while a
// row is walked: the later steps follow it). REQUIRES: `what` outlives the walk (a literal).
class ListWalk {
 public:
  // The list named `what` in failure messages ("TKSPRP value"), with `spare` entries beyond its
  // count in every array.
  ListWalk(const FailureRule& rule, std::string_view what, int spare = 0) : rule_(rule), what_(what), spare_(spare) {}

  // Checks the announced count and sizes the list (ListSize): true when sized. A count above
  // 32767 is a CounterOverflow under the rule: false when the rule dropped it, nothing sized.
  bool Size(long long announced) {
    rule_.Run([&] { size_.emplace(announced, what_, spare_); });
    return size_.has_value();
  }
  // The elements each array of the list gets. REQUIRES: Size answered true.
  long long entries(int per_entry = 1) const { return size_->entries(per_entry); }

  // The rows the filling call wrote when it left `count` (ListSize::Filled): the bound to Walk
  // where rows beyond the count the call was handed must not be read. Raises outside the rule.
  // REQUIRES: Size answered true.
  int Filled(long long count) const { return size_->Filled(count); }

  // The call that fills the arrays, under the rule.
  template <class Call>
  void Fill(Call&& call) const {
    rule_.Run(call);
  }

  // Calls `row(i)` for i from 1 to `count` (what the filling call left), each row one step under
  // the rule. A count above 32767 is a CounterOverflow before any row; a row beyond the entries
  // sized is an IndexOutOfRange ("index i of an array of entries()") instead of a read past the
  // arrays, and once the rule drops that failure no later row is looked at (each would fail
  // alike). A count of 0 or below walks nothing. REQUIRES: Size answered true.
  template <class Row>
  void Walk(long long count, Row&& row) const {
    rule_.Run([&] {
      const int rows = CheckCount16(count, what_);
      const long long entries = size_->entries();
      for (int i = 1; i <= rows; ++i) {
        if (i > entries) {
          rule_.Run([&] { FailIndex(i, entries); });
          return;
        }
        rule_.Run([&] { row(i); });
      }
    });
  }

 private:
  const FailureRule& rule_;
  std::string_view what_;
  int spare_;
  std::optional<ListSize> size_;
};

}  // namespace corvane
