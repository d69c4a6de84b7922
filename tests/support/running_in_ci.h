#pragma once
// Whether the tests run in CI, where a test that cannot run here (no root, no namespaces, no
// locale) must fail rather than skip, so that nothing goes untested unnoticed.

namespace ostiv::test {

// CI is set to a non-empty value, as CI services and .ci/run do; an empty CI is not CI.
bool RunningInCi();

}  // namespace ostiv::test
