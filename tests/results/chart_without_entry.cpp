// SPDX-License-Identifier: MIT
// A module that loads but is not the chart's: it lacks its entry point.
extern "C" __attribute__((visibility("default"))) int tarvenolNotAChart() { return 0; }
