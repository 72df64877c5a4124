/*
 * Turns the bytes of a fuzz input into operations on a harness, in one of two ways. runValues
 * spends them on values for the watched variables in turn, while runSequence reads an opcode and
 * its operands again and again. Both reset the harness first and end with an update. Indexes are
 * reduced by a modulo to what the harness or table holds.
 */
#include "fuzz/fuzz_drivers.h"

#include "fuzz/input_reader.h"
#include "host/trace/hostile_values.h"

#include <algorithm>

namespace {

// Long inputs are cut here so that each run stays short.
constexpr size_t kMaxOperations = 512;

// Clicks at points land in the gauge and a margin around it.
constexpr int32_t kPointSpan = 640;
constexpr int32_t kPointMargin = 20;

uint32_t tokenAt(FuzzHarness& harness, uint8_t index)
{
    const std::vector<uint32_t>& tokens = harness.tokens();
    return tokens.empty() ? 0 : tokens[index % tokens.size()];
}

uint64_t taggedValue(InputReader& input)
{
    uint8_t tag = input.byte();
    std::span<const host::HostileValue> hostile = host::hostileValues();
    return tag < hostile.size() ? hostile[tag].bits : input.u64();
}

// Records are numbered from 1: with 5 of them, index 7 gives 7 % 5 + 1 = 3.
void clickRecordAt(FuzzHarness& harness, uint8_t index)
{
    harness.clickRecord(index % harness.mouseRecordCount() + 1);
}

// The order gives opcode bytes their meaning, so moving an entry changes what a saved input does.
// With ten entries, byte 13 is entry 3, ClickRecord.
constexpr Op kEveryOp[] = {
    Op::Update,     Op::SetHostile, Op::SetRaw,    Op::ClickRecord,  Op::ClickAt,
    Op::WriteBlock, Op::WriteField, Op::Reinstall, Op::InstallAgain, Op::OtherRoutine,
};

constexpr Op kBlockOnly[] = {
    Op::Update,
    Op::WriteBlock,
    Op::WriteField,
    Op::ClickRecord,
};

}  // namespace

const OpSet kAllOps = {kEveryOp, std::size(kEveryOp)};
const OpSet kBlockOps = {kBlockOnly, std::size(kBlockOnly)};

void runValues(FuzzHarness& harness, const uint8_t* data, size_t size)
{
    harness.reset();
    InputReader input(data, size);
    uint8_t first = input.byte();
    if (first % (harness.mouseRecordCount() + 1) != 0) {
        harness.clickRecord(first % (harness.mouseRecordCount() + 1));
    }
    const std::vector<uint32_t>& tokens = harness.tokens();
    size_t index = 0;
    while (!input.done()) {
        harness.setVariable(tokens[index % tokens.size()], taggedValue(input));
        // With 3 tokens, the updates follow the third value, the sixth and so on.
        if (++index % tokens.size() == 0) {
            harness.update();
        }
    }
    // Covers a last round that the input cut short.
    harness.update();
}

void runSequence(FuzzHarness& harness, const OpSet& ops, const uint8_t* data, size_t size)
{
    harness.reset();
    InputReader input(data, size);
    for (size_t done = 0; !input.done() && done < kMaxOperations; ++done) {
        switch (ops.ops[input.byte() % ops.count]) {
        case Op::Update:
            harness.update();
            break;
        case Op::SetHostile: {
            // Read in its own statement so that the token byte surely precedes the value byte; the
            // order of two arguments in one call is unspecified.
            uint32_t token = tokenAt(harness, input.byte());
            std::span<const host::HostileValue> hostile = host::hostileValues();
            harness.setVariable(token, hostile[input.byte() % hostile.size()].bits);
            break;
        }
        case Op::SetRaw: {
            uint32_t token = tokenAt(harness, input.byte());
            harness.setVariable(token, input.u64());
            break;
        }
        case Op::ClickRecord:
            clickRecordAt(harness, input.byte());
            break;
        case Op::ClickAt: {
            // Gives -20 to 619, so points left of and above the gauge occur too.
            int32_t x = input.u16() % kPointSpan - kPointMargin;
            int32_t y = input.u16() % kPointSpan - kPointMargin;
            harness.clickAt(x, y);
            break;
        }
        case Op::WriteBlock: {
            uint32_t offset = input.byte() % kNdLinkBlockSize;
            // At least 1 and at most what is left after offset, so bytes cannot overflow: with 10
            // bytes left, a byte of 25 gives 6.
            uint32_t length = input.byte() % (kNdLinkBlockSize - offset) + 1;
            uint8_t bytes[kNdLinkBlockSize];
            for (uint32_t i = 0; i < length; ++i) {
                bytes[i] = input.byte();
            }
            harness.writeBlock(offset, bytes, length);
            break;
        }
        case Op::WriteField: {
            // The modulo applies first: byte 5 gives 5 % 3 = 2, the start of the third field.
            uint32_t offset = kNdLinkFieldsBegin + input.byte() % 3 * kNdLinkFieldLength;
            uint8_t bytes[kNdLinkFieldLength];
            for (uint8_t& byte : bytes) {
                byte = input.byte();
            }
            harness.writeBlock(offset, bytes, kNdLinkFieldLength);
            break;
        }
        case Op::Reinstall:
            harness.reinstall();
            break;
        case Op::InstallAgain:
            harness.installAgain();
            break;
        case Op::OtherRoutine:
            harness.otherRoutine(input.byte());
            break;
        }
    }
    // Setting a variable or writing the block runs no check, so this gives the last of them a
    // checked call.
    harness.update();
}
