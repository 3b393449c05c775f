// Placeholder replaced by the end-to-end tests of the server.
#include <gtest/gtest.h>
TEST(Placeholder, Builds) {}
