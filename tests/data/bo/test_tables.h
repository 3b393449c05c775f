// Test helpers of the business-object and settings tests: the tables they need, created as the
// schema defines them, and a pool of connection modules on the test database.
#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>

#include "data/pool/pool_manager.h"
#include "support/db_backends.h"

namespace radod::testing {

// Creates the named tables (INISET, INI, EUROOBD, VLN, KTC, BOROWS).
void CreateTables(data::db::Connection& db, std::initializer_list<std::string_view> names);

// A started pool (MINCON 1) whose items connect to the database; REQTO is counted in tenths of
// a second so that an overloaded pool answers quickly. hook runs on the first item.
std::unique_ptr<data::pool::TPoolManager> StartPool(
    const FreshDatabase& database, int maxcon,
    const data::pool::TPoolManager::FirstItemHook& hook = {});

// Items of the pool that are free to hand out.
size_t FreeItemCount(const data::pool::TPoolManager& pool);

}  // namespace radod::testing
