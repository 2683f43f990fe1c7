#pragma once
// The currencies of credits, debits and prices: the models credit and debit them, the payment
// dialog checks a price against them.

namespace Game::Backend::DataModels {

enum class Currency { Gold = 0, Diamond = 1, HeroExp = 2, PlayerExp = 3, Money = 4 };

}  // namespace Game::Backend::DataModels
