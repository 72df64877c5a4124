/*
 * Gathers tables and constants kept elsewhere in the host into a single JSON object.
 * workbenchFacts is the entry point: it nests what the helpers in the unnamed namespace return
 * under fixed keys and adds the cursor list and two upload limits itself. The helpers keep no
 * state and take no session, so their order does not matter. Whoever reads the JSON looks values
 * up by these literal keys, so a renamed key has to change there too.
 */
#include "host/serve/workbench_facts.h"

#include "host/aircraft/simulator_names.h"
#include "host/module/cursor_names.h"
#include "host/serve/person_units.h"
#include "host/serve/reload_states.h"
#include "host/serve/request_rules.h"
#include "host/serve/session_driver.h"
#include "host/serve/workbench_player.h"
#include "mcp/mcp_names.h"
#include "mcp/nd_link_block.h"

namespace host::serve {

namespace {

using nlohmann::json;

json blockFacts()
{
    // Starting from json::array() makes an empty table come out as [] rather than null.
    json fields = json::array();
    for (const NdLinkFieldForm& form : kNdLinkFieldForms) {
        fields.push_back({{"offset", form.offset},
                          {"name", form.name},
                          {"prefix", form.prefix},
                          {"base", form.base}});
    }
    return {{"name", kNdLinkBlockName},
            {"size", kNdLinkBlockSize},
            {"fieldLength", kNdLinkFieldLength},
            {"fields", std::move(fields)}};
}

// The caller picks the key for the number: "value" for a map mode gives {"value": n, "name": ...},
// "bit" for a map item gives {"bit": n, "name": ...}.
json namedValues(std::span<const McpSettingName> names, const char* valueName)
{
    json list = json::array();
    for (const McpSettingName& entry : names) {
        list.push_back({{valueName, entry.value}, {"name", entry.name}});
    }
    return list;
}

json variableFacts()
{
    json list = json::array();
    for (const VariableInfo& variable : namedVariables()) {
        list.push_back({{"name", variable.name},
                        {"label", variable.label},
                        {"group", variable.group},
                        {"unit", personUnitName(variable.unit)},
                        {"flag", variable.unit == PersonUnit::Flag},
                        {"range", personRange(variable)}});
    }
    return list;
}

// The words for each icon's states, by element, in the order of their numbers.
json iconStateFacts()
{
    json icons = json::object();
    for (const McpIconStates& icon : kMcpIconStates) {
        json names = json::array();
        switch (icon.meaning) {
        case McpIconMeaning::Lamp:
            // Lamp and lever words replace the whole array, so the order of the constant is the
            // order of the states.
            names = kMcpLampStateNames;
            break;
        case McpIconMeaning::Lever:
            names = kMcpLeverStateNames;
            break;
        case McpIconMeaning::MapMode:
            for (const McpSettingName& mode : kMcpMapModes) {
                // Writing by index puts a name at its mode's own number whatever the table's
                // order; the JSON array grows as needed and fills gaps with null, so modes 0 and 2
                // alone would give [name, null, name].
                names[mode.value] = mode.name;
            }
            break;
        case McpIconMeaning::Range:
            for (const RangeStep& step : kRangeSteps) {
                // Here the position in kRangeSteps is the state's number: a step whose range is 40
                // adds "40 NM" at its place in the table.
                names.push_back(std::to_string(step.range) + " NM");
            }
            break;
        }
        icons[icon.element] = std::move(names);
    }
    return icons;
}

// The host's statuses by what the page does with them, each as the state
// names it; the player's host is idle too before it plays anything.
json hostStatuses()
{
    // The keys are roles and the values the words a state carries. Idle is no HostStatus, so its
    // word comes from kPlayerIdle, the constant Player::compose sends.
    return {{"starting", statusName(HostStatus::Starting)},
            {"ready", statusName(HostStatus::Ready)},
            {"busy", statusName(HostStatus::Busy)},
            {"notAnswering", statusName(HostStatus::NotAnswering)},
            {"ended", statusName(HostStatus::Ended)},
            {"idle", kPlayerIdle}};
}

json reloadStates()
{
    using namespace reload_state;
    return {{"idle", kIdle},         {"building", kBuilding}, {"reloading", kReloading},
            {"reloaded", kReloaded}, {"failed", kFailed},     {"crashed", kCrashed}};
}

}  // namespace

json workbenchFacts()
{
    json cursors = json::array();
    for (const CursorName& cursor : kCursorNames) {
        cursors.push_back({{"cursor", cursor.cursor}, {"name", cursor.name}});
    }
    // The map modes go out twice, as pairs under "mapModes" and by position inside "iconStates",
    // both from kMcpMapModes, so the two cannot disagree.
    return {{"block", blockFacts()},
            {"mapModes", namedValues(kMcpMapModes, "value")},
            {"mapItems", namedValues(kMcpMapItems, "bit")},
            {"cursors", std::move(cursors)},
            {"iconStates", iconStateFacts()},
            {"variables", variableFacts()},
            {"largestBody", kLargestBody},
            {"largestScenario", kLargestScenarioUpload},
            {"hostStatuses", hostStatuses()},
            {"reloadStates", reloadStates()}};
}

}  // namespace host::serve
