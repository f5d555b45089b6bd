#pragma once
// How the component's class is activated by name. The module's export hands out a factory
// for each class it serves; the default activation makes a new object.
#include <memory>
#include <string_view>

#include "platform/core/Errors.h"

namespace Tessaline::WinRT {

class IMurrelHandlerClass;

class IActivationFactory {
public:
    virtual ~IActivationFactory() = default;
    virtual std::shared_ptr<IMurrelHandlerClass> ActivateInstance() const = 0;
};

inline constexpr platform::core::HResult CLASS_E_CLASSNOTAVAILABLE = static_cast<platform::core::HResult>(0x80040111);

// The module's entry: S_Ok and a factory for "Tessaline.WinRT.MurrelHandler", otherwise
// CLASS_E_CLASSNOTAVAILABLE (or E_InvalidArg without an out pointer) and no factory.
platform::core::HResult DllGetActivationFactory(std::string_view activatableClassId,
                                                std::shared_ptr<IActivationFactory>* factory);

}  // namespace Tessaline::WinRT
