#pragma once

#include "devices/models/MacroEditing.h"
#include "devices/models/VarnokKeyedDevice.h"
#include "editors/common/KindSession.h"

#include <functional>
#include <utility>

// The session of a product with macros (the mouse or the keyboard).
using MacroSession = KindSession<CVarnokKeyedDevice>;

// Runs a macro operation on the product's worker; done gets its result on the UI thread.
template <class Result>
void OnMacros(const MacroSession& session, std::function<Result(CMacroEditing&)> op,
              std::function<void(Result)> done)
{
    session.template RunFor<Result>(
        [op = std::move(op)](CVarnokKeyedDevice& keyed) {
            CMacroEditing editing(keyed);
            return op(editing);
        },
        std::move(done));
}
