/*
 * Describes page animations as types without data: each subclass differs from the base only in its
 * TypeName.
 */
#pragma once
// How a page change is animated. Accepted and recorded with the navigation; a backend may use it.
#include <string_view>

namespace platform::ui {

class NavigationTransitionInfo {
public:
    // Virtual, so destroying a derived object through a base pointer runs the right destructor.
    virtual ~NavigationTransitionInfo() = default;
    // The view points at a string literal, so it stays valid after the object is gone.
    virtual std::string_view TypeName() const { return "NavigationTransitionInfo"; }
};

class SuppressNavigationTransitionInfo : public NavigationTransitionInfo {
public:
    std::string_view TypeName() const override { return "SuppressNavigationTransitionInfo"; }
};

class DrillInNavigationTransitionInfo : public NavigationTransitionInfo {
public:
    std::string_view TypeName() const override { return "DrillInNavigationTransitionInfo"; }
};

class EntranceNavigationTransitionInfo : public NavigationTransitionInfo {
public:
    std::string_view TypeName() const override { return "EntranceNavigationTransitionInfo"; }
};

class SlideNavigationTransitionInfo : public NavigationTransitionInfo {
public:
    std::string_view TypeName() const override { return "SlideNavigationTransitionInfo"; }
};

}  // namespace platform::ui
