/*
 * Answers activation by class name: the one name served yields a factory shared by all callers,
 * whose ActivateInstance makes a separate bridge object on each call.
 */
#include "Tessaline/bridge/ActivationFactory.h"

#include "Tessaline/bridge/MurrelHandler.h"

namespace Tessaline::WinRT {

namespace {
class MurrelHandlerFactory final : public IActivationFactory {
public:
    std::shared_ptr<IMurrelHandlerClass> ActivateInstance() const override { return std::make_shared<MurrelHandler>(); }
};
}  // namespace

platform::core::HResult DllGetActivationFactory(std::string_view activatableClassId,
                                                std::shared_ptr<IActivationFactory>* factory) {
    if (!factory) return platform::core::E_InvalidArg;
    // Clearing first leaves a caller who asks for an unknown class with null instead of its old
    // pointer.
    factory->reset();
    if (activatableClassId != MurrelHandler::RuntimeClassName) return CLASS_E_CLASSNOTAVAILABLE;
    static const auto shared = std::make_shared<MurrelHandlerFactory>();
    *factory = shared;
    return platform::core::S_Ok;
}

}  // namespace Tessaline::WinRT
