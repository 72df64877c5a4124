#include "fuzz/fuzz_drivers.h"

#include "fuzz/hostile_values.h"
#include "fuzz/input_reader.h"

#include <algorithm>

namespace {

// Long inputs are cut here so that each run stays short.
constexpr size_t kMaxOperations = 512;

// Clicks at points land in the gauge and a margin around it.
constexpr int32_t kPointSpan = 640;
constexpr int32_t kPointMargin = 20;

uint32_t tokenAt(FuzzBench& bench, uint8_t index)
{
    const std::vector<uint32_t>& tokens = bench.tokens();
    return tokens.empty() ? 0 : tokens[index % tokens.size()];
}

uint64_t taggedValue(InputReader& input)
{
    uint8_t tag = input.byte();
    return tag < kHostileValueCount ? kHostileValues[tag] : input.u64();
}

void clickRecordAt(FuzzBench& bench, uint8_t index)
{
    bench.clickRecord(index % bench.mouseRecordCount() + 1);
}

constexpr Op kEveryOp[] = {
    Op::Update,     Op::SetHostile, Op::SetRaw,    Op::ClickRecord,  Op::ClickAt,
    Op::WriteBlock, Op::WriteField, Op::Reinstall, Op::InstallAgain, Op::OtherRoutine,
};

constexpr Op kBlockOnly[] = {
    Op::Update, Op::WriteBlock, Op::WriteField, Op::ClickRecord,
};

}  // namespace

const OpSet kAllOps = {kEveryOp, std::size(kEveryOp)};
const OpSet kBlockOps = {kBlockOnly, std::size(kBlockOnly)};

void runValues(FuzzBench& bench, const uint8_t* data, size_t size)
{
    bench.reset();
    InputReader input(data, size);
    uint8_t first = input.byte();
    if (first % (bench.mouseRecordCount() + 1) != 0) {
        bench.clickRecord(first % (bench.mouseRecordCount() + 1));
    }
    const std::vector<uint32_t>& tokens = bench.tokens();
    size_t index = 0;
    while (!input.done()) {
        bench.setVariable(tokens[index % tokens.size()], taggedValue(input));
        if (++index % tokens.size() == 0) {
            bench.update();
        }
    }
    bench.update();
}

void runSequence(FuzzBench& bench, const OpSet& ops, const uint8_t* data, size_t size)
{
    bench.reset();
    InputReader input(data, size);
    for (size_t done = 0; !input.done() && done < kMaxOperations; ++done) {
        switch (ops.ops[input.byte() % ops.count]) {
        case Op::Update:
            bench.update();
            break;
        case Op::SetHostile: {
            uint32_t token = tokenAt(bench, input.byte());
            bench.setVariable(token, kHostileValues[input.byte() % kHostileValueCount]);
            break;
        }
        case Op::SetRaw: {
            uint32_t token = tokenAt(bench, input.byte());
            bench.setVariable(token, input.u64());
            break;
        }
        case Op::ClickRecord:
            clickRecordAt(bench, input.byte());
            break;
        case Op::ClickAt: {
            int32_t x = input.u16() % kPointSpan - kPointMargin;
            int32_t y = input.u16() % kPointSpan - kPointMargin;
            bench.clickAt(x, y);
            break;
        }
        case Op::WriteBlock: {
            uint32_t offset = input.byte() % kBlockSize;
            uint32_t length = input.byte() % (kBlockSize - offset) + 1;
            uint8_t bytes[kBlockSize];
            for (uint32_t i = 0; i < length; ++i) {
                bytes[i] = input.byte();
            }
            bench.writeBlock(offset, bytes, length);
            break;
        }
        case Op::WriteField: {
            uint32_t offset = kFieldsBegin + input.byte() % 3 * kFieldLength;
            uint8_t bytes[kFieldLength];
            for (uint8_t& byte : bytes) {
                byte = input.byte();
            }
            bench.writeBlock(offset, bytes, kFieldLength);
            break;
        }
        case Op::Reinstall:
            bench.reinstall();
            break;
        case Op::InstallAgain:
            bench.installAgain();
            break;
        case Op::OtherRoutine:
            bench.otherRoutine(input.byte());
            break;
        }
    }
    bench.update();
}
