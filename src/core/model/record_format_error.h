#pragma once

#include <stdexcept>
#include <string>

namespace orvane::core {

/// Thrown by a record's `fromJson` when a required key is missing or a key
/// holds a value of the wrong JSON type; the message names the record and
/// the key. Callers treat the whole conversion as failed.
class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvane::core
