// Review: the service slot and the desktop stand-in.
#include "platform/services/Review.h"

#include "platform/core/Log.h"

namespace {
std::unique_ptr<ReviewService>& Slot()
{
    static std::unique_ptr<ReviewService> service;
    return service;
}
}  // namespace

ReviewService& ReviewService::Get()
{
    if (!Slot())
        Slot() = std::make_unique<LoggedReviewService>();
    return *Slot();
}

void ReviewService::Set(std::unique_ptr<ReviewService> service) { Slot() = std::move(service); }

void LoggedReviewService::RequestReviewFlow(std::function<void(const std::string&, ReviewInfo)> done)
{
    ++requests;
    Log::Info("review flow requested");
    done("", ReviewInfo{true});
}

void LoggedReviewService::LaunchReviewFlow(const ReviewInfo&, std::function<void()> done)
{
    ++launches;
    Log::Info("review flow launched");
    if (done)
        done();
}
