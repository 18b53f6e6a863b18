// SPDX-License-Identifier: MIT
#pragma once

// Resource identifiers shared by the resource script and the code.
#define programIconId 1
