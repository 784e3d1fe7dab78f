#pragma once
// For the targets over the online service's answers: a request whose answer reader runs on
// its own, without a transfer, and the check that stops a run when a property breaks.

#include <cstdlib>

#include "online/transport/Response.h"

namespace fuzzsupport {

template <class R>
class AnswerReader : public R {
public:
    using R::R;
    void read(const qz::api::Response& answer) { this->onResponse(answer); }
};

inline void check(bool holds)
{
    if (!holds) std::abort();
}

} // namespace fuzzsupport
