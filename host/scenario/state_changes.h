// What changed between two states, as JSON that turns the one before into
// the one after: the repl tells the workbench's server what changed since
// the state it told it last, and the server tells each page what changed
// since the state that page holds, so that a click moves a few hundred
// bytes rather than the whole state. web/state-changes.js applies the same
// changes in the page.
//
// A change is one of:
//   {"=": value}                      the value, whole, in place of the one before
//   {"~": {key: change}, "-": [key]}  an object: a change for each member that
//                                     changed or is new, and the members gone
//                                     ("-" only when some are)
//   {"#": {"index": change}}          an array of the same length: a change for
//                                     each item that changed
//   {"<": [item], "at": N}            an array that grew at its front, as a log
//                                     newest first does: the new items, then the
//                                     items from index N of the one before, up
//                                     to the new length ("len")
// and the empty object {} for no change at all.
#pragma once

#include <nlohmann/json.hpp>

namespace host {

nlohmann::json changesBetween(const nlohmann::json& before, const nlohmann::json& after);

// Applies changes made by changesBetween to value; false, value as it may
// be left, when they are not changes of that form.
bool applyChanges(nlohmann::json& value, const nlohmann::json& changes);

}  // namespace host
