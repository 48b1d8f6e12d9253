#pragma once
// MissingService: what Engine::require throws when a service the caller cannot do without is
// not there. The error has been logged already; the guards around game hooks stop the hook
// quietly on it.

#include <stdexcept>

namespace px {

class MissingService : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace px
