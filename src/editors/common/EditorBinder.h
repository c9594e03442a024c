#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <utility>
#include <vector>

// The controls of one editor over the layout the skin put on its page. The
// editor declares its table once (skin name -> typed signal -> handler); each
// control is looked up once, by name without case, and held typed. A name the
// layout lacks, or a control of another class, is recorded and written to the
// debug output: a table is complete when Missing() is empty.
//
// Families of controls ("key_" N, "DPI_slider_" N) are bound by prefix: the
// handler gets N first. Connections belong to the context (the editor), so
// they end with it.
class EditorBinder {
public:
    // editor: the name the debug output gives the editor.
    EditorBinder(QObject* context, QWidget* root, QString editor);

    QWidget* Root() const { return m_root; }

    // The control called name, of class W; null (and recorded) when the layout lacks it.
    template <class W = QWidget>
    W* Find(const QString& name)
    {
        return Typed<W>(name, Lookup(name), true);
    }
    // As Find, for a control only some of the layouts hosting the editor carry:
    // its absence is not a fault.
    template <class W = QWidget>
    W* Optional(const QString& name)
    {
        return Typed<W>(name, Lookup(name), false);
    }
    // prefix + N for N in [first, first + count): every member required.
    template <class W = QWidget>
    std::vector<W*> Family(const QString& prefix, int first, int count)
    {
        std::vector<W*> members;
        for (int n = first; n < first + count; ++n)
            members.push_back(Find<W>(prefix + QString::number(n)));
        return members;
    }
    // The members of a family the layout carries, by N (families whose size the layout decides).
    template <class W = QWidget>
    std::map<int, W*> Present(const QString& prefix)
    {
        std::map<int, W*> members;
        for (const auto& [index, widget] : Scan(prefix))
            if (auto* typed = qobject_cast<W*>(widget))
                members.emplace(index, typed);
        return members;
    }

    // name -> signal -> handler. Returns the control (null when missing).
    template <class W, class Signal, class Handler>
    W* On(const QString& name, Signal signal, Handler&& handler)
    {
        W* control = Find<W>(name);
        if (control)
            QObject::connect(control, signal, m_context, std::forward<Handler>(handler));
        return control;
    }
    // Each member N of a family -> signal -> handler(N, arguments...).
    template <class W, class Signal, class Handler>
    std::vector<W*> OnFamily(const QString& prefix, int first, int count, Signal signal, Handler handler)
    {
        std::vector<W*> members = Family<W>(prefix, first, count);
        for (int i = 0; i < count; ++i)
            if (W* control = members[static_cast<size_t>(i)])
                ConnectIndexed(control, signal, handler, first + i);
        return members;
    }
    // As OnFamily for the members the layout carries.
    template <class W, class Signal, class Handler>
    std::map<int, W*> OnPresent(const QString& prefix, Signal signal, Handler handler)
    {
        std::map<int, W*> members = Present<W>(prefix);
        for (const auto& [index, control] : members)
            ConnectIndexed(control, signal, handler, index);
        return members;
    }

    // The required names the layout lacks ("name" or "name (not a Class)").
    const QStringList& Missing() const { return m_missing; }
    // Every name the table asked for, in order.
    const QStringList& Names() const { return m_names; }

private:
    template <class W, class Signal, class Handler>
    void ConnectIndexed(W* control, Signal signal, Handler handler, int index)
    {
        QObject::connect(control, signal, m_context,
                         [handler, index](auto&&... arguments) { handler(index, arguments...); });
    }
    template <class W>
    W* Typed(const QString& name, QObject* found, bool required)
    {
        auto* typed = qobject_cast<W*>(found);
        if (!typed && (found || required))
            Report(name, found, W::staticMetaObject.className(), required);
        return typed;
    }
    QObject* Lookup(const QString& name);
    std::vector<std::pair<int, QObject*>> Scan(const QString& prefix) const;
    void Report(const QString& name, QObject* found, const char* className, bool required);

    QObject* m_context;
    QPointer<QWidget> m_root;
    QString m_editor;
    QHash<QString, QPointer<QObject>> m_found;  // lower-case name -> control (null: looked up, absent)
    QStringList m_names;
    QStringList m_missing;
};
