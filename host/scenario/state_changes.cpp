/*
 * Works out how one JSON value differs from another and applies such a difference.
 * changesOfUnequal picks the form for a pair of values, and objectChanges and arrayChanges call it
 * again for their differing children, so the changes nest as the state does. applyChanges goes
 * down the same nesting and alters its value in place. Both directions must agree on the keys they
 * use.
 */
#include "host/scenario/state_changes.h"

#include <string>
#include <vector>

namespace host {

using nlohmann::json;

namespace {

// The wrapper tells a value from a change: a member that becomes an empty object is sent as {"=":
// {}}, since a bare {} means no change.
json whole(const json& value)
{
    return json{{"=", value}};
}

json changesOfUnequal(const json& before, const json& after);

// after == items ++ before[at .. at + rest), for the fewest new items: how
// a log kept newest first changes, its newest entry sometimes counted again
// (at 1: the first item replaced) and its oldest dropped at the limit.
json grownAtFront(const json& before, const json& after)
{
    // Up to this many new items; more than that is as well sent whole.
    const size_t most = after.size() / 2;
    // Fewest new items first. From [c, b, a] to [d, c, b], one new item leaves c, b, which match
    // from index 0, so the change is "<" [d], "at" 0, "len" 3.
    for (size_t items = 1; items <= most; ++items) {
        size_t rest = after.size() - items;
        for (size_t at = 0; at <= 1; ++at) {
            if (at + rest > before.size()) {
                continue;
            }
            bool same = true;
            for (size_t n = 0; n < rest && same; ++n) {
                same = after[items + n] == before[at + n];
            }
            if (same) {
                json fresh(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(items));
                return json{{"<", std::move(fresh)}, {"at", at}, {"len", after.size()}};
            }
        }
    }
    // Null means no match was found. It can't be mistaken for a change, as those are objects.
    return json();
}

json arrayChanges(const json& before, const json& after)
{
    if (before.size() == after.size()) {
        std::vector<size_t> differing;
        for (size_t n = 0; n < after.size(); ++n) {
            if (before[n] != after[n]) {
                differing.push_back(n);
            }
        }
        // Index by index only when at most half differ: of four items, two are sent this way and
        // three are not. Arrays of one or two items always are.
        if (differing.size() * 2 <= after.size() || after.size() <= 2) {
            json items = json::object();
            for (size_t n : differing) {
                items[std::to_string(n)] = changesOfUnequal(before[n], after[n]);
            }
            return json{{"#", std::move(items)}};
        }
    }
    // Most items changed: a full log moved on by an entry, or the array
    // whole, which then says it in fewer bytes.
    json grown = grownAtFront(before, after);
    // Arrays whose length changed come straight here, shrunk ones too. An empty array has no front
    // to match and is sent whole.
    return grown.is_null() ? whole(after) : grown;
}

json objectChanges(const json& before, const json& after)
{
    json members = json::object();
    json gone = json::array();
    for (auto member = after.begin(); member != after.end(); ++member) {
        auto was = before.find(member.key());
        if (was == before.end()) {
            members[member.key()] = whole(member.value());
        } else if (*was != member.value()) {
            members[member.key()] = changesOfUnequal(*was, member.value());
        }
    }
    for (auto member = before.begin(); member != before.end(); ++member) {
        // Looks for the key, not the value: a member that became null is still present and was
        // handled as a change above.
        if (!after.contains(member.key())) {
            gone.push_back(member.key());
        }
    }
    json changes = {{"~", std::move(members)}};
    if (!gone.empty()) {
        changes["-"] = std::move(gone);
    }
    return changes;
}

// An index as the changes write it: its decimal digits, within the array.
bool indexOf(const std::string& text, size_t size, size_t& index)
{
    // Nine digits fit any unsigned long, so std::stoul cannot throw for range, and the digit test
    // keeps out the signs and blanks it would accept.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    index = std::stoul(text);
    return index < size;
}

// Two values known to differ: each is compared once, at its own level.
json changesOfUnequal(const json& before, const json& after)
{
    if (before.is_object() && after.is_object()) {
        return objectChanges(before, after);
    }
    if (before.is_array() && after.is_array()) {
        return arrayChanges(before, after);
    }
    return whole(after);
}

}  // namespace

json changesBetween(const json& before, const json& after)
{
    // The comparison has to come first, because changesOfUnequal would send two equal numbers as a
    // replacement.
    return before == after ? json::object() : changesOfUnequal(before, after);
}

// The first form found decides and keys of other forms beside it are ignored. Changes are applied
// as they are met, so a bad one deep inside leaves the earlier ones in place.
bool applyChanges(json& value, const json& changes)
{
    if (!changes.is_object()) {
        return false;
    }
    if (changes.empty()) {
        return true;
    }
    if (auto replaced = changes.find("="); replaced != changes.end()) {
        value = *replaced;
        return true;
    }
    if (auto members = changes.find("~"); members != changes.end()) {
        if (!value.is_object() || !members->is_object()) {
            return false;
        }
        for (auto member = members->begin(); member != members->end(); ++member) {
            // Indexing by a missing key creates a null member. That suits a new member, whose
            // change is a whole value; a nested "~" or "#" on it fails.
            if (!applyChanges(value[member.key()], member.value())) {
                return false;
            }
        }
        auto gone = changes.find("-");
        if (gone != changes.end()) {
            if (!gone->is_array()) {
                return false;
            }
            for (const json& key : *gone) {
                if (!key.is_string()) {
                    return false;
                }
                value.erase(key.get<std::string>());
            }
        }
        return true;
    }
    if (auto items = changes.find("#"); items != changes.end()) {
        if (!value.is_array() || !items->is_object()) {
            return false;
        }
        for (auto item = items->begin(); item != items->end(); ++item) {
            size_t index = 0;
            // The index must be checked before value[index], which would lengthen the array with
            // nulls rather than fail.
            if (!indexOf(item.key(), value.size(), index) ||
                !applyChanges(value[index], item.value())) {
                return false;
            }
        }
        return true;
    }
    auto fresh = changes.find("<");
    auto at = changes.find("at");
    auto length = changes.find("len");
    if (fresh == changes.end() || !fresh->is_array() || at == changes.end() ||
        !at->is_number_unsigned() || length == changes.end() || !length->is_number_unsigned() ||
        !value.is_array()) {
        return false;
    }
    size_t from = at->get<size_t>();
    size_t size = length->get<size_t>();
    // The sizes are unsigned, so the first test must come before the subtraction, which would wrap
    // if "len" were less than the number of new items.
    if (size < fresh->size() || from + (size - fresh->size()) > value.size()) {
        return false;
    }
    json grown = *fresh;
    for (size_t n = 0; n < size - fresh->size(); ++n) {
        // Items may be moved out of value because nothing after this point can fail and value is
        // replaced right after the loop.
        grown.push_back(std::move(value[from + n]));
    }
    value = std::move(grown);
    return true;
}

}  // namespace host
