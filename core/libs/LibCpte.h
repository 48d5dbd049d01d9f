#pragma once

// The account library: finders over the account module's tables (created first when needed). A
// successful finder leaves the found account as the current row of its table.

// Positions tCpte (primary index) on the account of that code; true when found.
bool w_RechCpteCode(int Code);
