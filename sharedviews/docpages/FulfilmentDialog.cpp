/*
 * Keeps the program's single dialog runner in a function-local static, empty until one is
 * installed, and hands it out by reference.
 */
#include "docpages/FulfilmentDialog.h"

namespace docpages {

namespace {

FulfilmentDialogRunner& Installed()
{
    static FulfilmentDialogRunner runner;
    return runner;
}

} // namespace

void SetFulfilmentDialog(FulfilmentDialogRunner runner)
{
    Installed() = std::move(runner);
}

const FulfilmentDialogRunner& GetFulfilmentDialog()
{
    return Installed();
}

} // namespace docpages
