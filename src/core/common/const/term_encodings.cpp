/*
 * Fills the encoding list from the codec table at construction; the registry hands out the shared
 * instance.
 */
#include "core/common/const/term_encodings.h"

#include "platform/codec/encoding_table.h"
#include "platform/registry/registry.h"

namespace orvane::core {

TermEncodings::TermEncodings()
{
    encodings.assign(platform::EncodingTable::names());
}

TermEncodings& TermEncodings::instance()
{
    return platform::Registry::instance().get<TermEncodings>();
}

} // namespace orvane::core
