#pragma once
// Controls that share one name and are addressed by index. Elements may sit in different
// containers; new elements come from CreateElement, a hidden copy of element 0.
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <class T> class ControlArray {
public:
    ControlArray(std::initializer_list<std::pair<const int, T*>> elements) : m_items(elements) {}

    T& operator()(int index) const { return *m_items.at(index); }
    int count() const { return int(m_items.size()); }
    bool exists(int index) const { return m_items.count(index) != 0; }

    void CreateElement(int index) {
        if (exists(index))
            return;
        std::unique_ptr<T> copy(m_items.at(0)->clone());
        m_items[index] = copy.get();
        m_created.push_back(std::move(copy));
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::map<int, T*> m_items;
    std::vector<std::unique_ptr<T>> m_created;
};

} // namespace platform
