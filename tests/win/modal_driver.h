// Drives a form shown modally from inside its own loop: each step runs on a timer tick
// once the form is up, one step a tick, so that messages a step posts are handled before
// the next one looks. A form still open five seconds after the last step is cancelled and
// the test fails, so no test waits for a dialog forever.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <vector>

#include "win/controls.h"
#include "win/form.h"

namespace qv::win {
// Results print by name in failure messages.
inline void PrintTo(ModalResult r, std::ostream* os) {
    *os << (r == ModalResult::Ok ? "Ok" : r == ModalResult::Cancel ? "Cancel" : "None");
}
}  // namespace qv::win

namespace qv::test {

inline qv::win::ModalResult RunModal(qv::win::Form& form, std::vector<std::function<void()>> steps) {
    qv::win::Timer stepper, watchdog;
    std::size_t next = 0;
    bool stuck = false;
    stepper.SetInterval(30);
    stepper.OnTimer = [&] {
        if (next < steps.size()) steps[next++]();
        if (next == steps.size()) {
            stepper.SetEnabled(false);
            watchdog.SetEnabled(true);
        }
    };
    watchdog.SetInterval(5000);
    watchdog.OnTimer = [&] {
        watchdog.SetEnabled(false);
        stuck = true;
        form.SetModalResult(qv::win::ModalResult::Cancel);
    };
    stepper.SetEnabled(true);
    qv::win::ModalResult result = form.ShowModal();
    EXPECT_FALSE(stuck) << "the form was still open after its last step";
    EXPECT_EQ(next, steps.size()) << "the form closed before all its steps had run";
    return result;
}

}  // namespace qv::test
