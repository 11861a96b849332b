#pragma once

#include <utility>

// Both sides of a comparison once, the first going first in even pairs and second in odd
// ones: neither side always finds the caches the other warmed, and a disturbance of the
// machine hits both alike.
template<class Lado, class Base>
auto enPar(int par, Lado lado, Base base) -> std::pair<decltype(lado()), decltype(base())>
{
    if (par % 2 == 0) {
        auto l = lado();
        return {std::move(l), base()};
    }
    auto b = base();
    return {lado(), std::move(b)};
}
