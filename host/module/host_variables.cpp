// The simulator's variables as the host keeps them: eight raw bytes a token.
#include "host/module/panel_host.h"

#include <cstring>

namespace host {

void Variables::setFloat(uint32_t token, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    values_[token] = bits;
}

void Variables::setInteger(uint32_t token, uint32_t value)
{
    // Widening clears the upper four bytes, so nothing of an earlier double remains.
    values_[token] = value;
}

void Variables::setBits(uint32_t token, uint64_t bits)
{
    values_[token] = bits;
}

uint64_t Variables::getBits(uint32_t token) const
{
    // find() adds no entry for a token that was never set; it reads as zero bits, which is 0 and
    // also 0.0.
    auto found = values_.find(token);
    return found == values_.end() ? 0 : found->second;
}

double Variables::getFloat(uint32_t token) const
{
    uint64_t bits = getBits(token);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t Variables::getInteger(uint32_t token) const
{
    // Keeps the low half without converting: after setFloat(token, 1.0) the bits are
    // 0x3FF0000000000000 and this returns 0.
    return static_cast<uint32_t>(getBits(token));
}

}  // namespace host
