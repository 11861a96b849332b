#pragma once

#include <stdexcept>

namespace servicio {

// A refusal the client is told about as {"error": "…"}; nothing was changed.
class ErrorServicio final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace servicio
