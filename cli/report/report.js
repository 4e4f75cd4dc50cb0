// The script of a corvane report: builds the page from the run's data (the JSON of #run-data),
// as text nodes only, and answers clicks: a block, stream or component shows its results and
// connections; a hierarchy block opens its flowsheet; the search finds keys and IDs. The state
// is kept in the address's fragment, so the browser's back button goes back.
(function () {
  'use strict';

  var data = JSON.parse(document.getElementById('run-data').textContent);
  var SECTIONS = ['components', 'streams', 'blocks'];
  var NOUN = { components: 'Component', streams: 'Stream', blocks: 'Block' };
  var MOST_FOUND = 60;

  // ---- Building elements from text ----

  function make(tag, className, text) {
    var element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined && text !== null) element.textContent = String(text);
    return element;
  }

  function clear(element) {
    while (element.firstChild) element.removeChild(element.firstChild);
  }

  function itemButton(section, id, what) {
    var button = make('button', 'item', id);
    button.type = 'button';
    button.setAttribute('data-section', section);
    button.setAttribute('data-id', id);
    if (what) button.appendChild(make('span', 'what', what));
    button.addEventListener('click', function () { go(section, id, null); });
    return button;
  }

  // ---- The run's items ----

  var items = {};  // "section\u0000id" -> item
  SECTIONS.forEach(function (section) {
    (data[section] || []).forEach(function (item) {
      if (item && typeof item.id === 'string') items[section + '\u0000' + item.id] = item;
    });
  });

  function itemOf(section, id) {
    return Object.prototype.hasOwnProperty.call(items, section + '\u0000' + id) ? items[section + '\u0000' + id] : null;
  }

  // The flowsheet an ID lies in: "Main" without a ".", else the ID up to its last ".".
  function ownSheet(id) {
    var dot = id.lastIndexOf('.');
    return dot < 0 ? 'Main' : id.slice(0, dot);
  }

  // For each stream, the blocks it leaves and enters, from the blocks' connectivity.
  var streamEnds = {};
  (data.blocks || []).forEach(function (block) {
    (block.connectivity || []).forEach(function (connection) {
      if (!Array.isArray(connection) || typeof connection[0] !== 'string') return;
      var ends = streamEnds[connection[0]] || (streamEnds[connection[0]] = []);
      ends.push({ block: block.id, inlet: connection[2] === true, port: connection[3], type: connection[1] });
    });
  });

  // ---- Flowsheets ----

  var sheets = {};  // name -> its element
  Array.prototype.forEach.call(document.querySelectorAll('#flowsheets .sheet'), function (sheet) {
    sheets[sheet.getAttribute('data-sheet')] = sheet;
  });
  var drawn = Object.keys(sheets).length > 0;
  var currentSheet = null;

  function hasSheet(name) { return Object.prototype.hasOwnProperty.call(sheets, name); }

  // The flowsheets from "Main" down to `name`: Main, B1, B1.B2.
  function sheetPath(name) {
    var path = ['Main'];
    if (name === 'Main') return path;
    var parts = name.split('.');
    for (var i = 1; i <= parts.length; ++i) path.push(parts.slice(0, i).join('.'));
    return path;
  }

  function showSheet(name) {
    if (!hasSheet(name)) return;
    currentSheet = name;
    Object.keys(sheets).forEach(function (other) { sheets[other].hidden = other !== name; });
    var crumbs = document.getElementById('breadcrumb');
    clear(crumbs);
    sheetPath(name).forEach(function (step, i, path) {
      if (i > 0) crumbs.appendChild(make('span', 'step', '\u203A'));
      var button = make('button', 'sheet-link', step);
      button.type = 'button';
      button.setAttribute('data-sheet', step);
      if (step === name) {
        button.setAttribute('aria-current', 'page');
      } else if (hasSheet(step)) {
        button.addEventListener('click', function () { go(null, null, null, step); });
      } else {
        button.disabled = true;
      }
      crumbs.appendChild(button);
      if (i === path.length - 1) crumbs.appendChild(make('span', 'step', ' flowsheet'));
    });
  }

  // Wider targets for clicks on stream lines, and the clicks themselves.
  Object.keys(sheets).forEach(function (name) {
    Array.prototype.forEach.call(sheets[name].querySelectorAll('g.stream'), function (stream) {
      var line = stream.querySelector('polyline');
      if (line) {
        var hit = line.cloneNode(false);
        hit.setAttribute('class', 'hit');
        hit.removeAttribute('marker-end');
        stream.insertBefore(hit, line);
      }
      stream.addEventListener('click', function () { go('streams', stream.getAttribute('data-id'), null); });
    });
    Array.prototype.forEach.call(sheets[name].querySelectorAll('g.block'), function (block) {
      var id = block.getAttribute('data-id');
      block.addEventListener('click', function () { go('blocks', id, null); });
      block.addEventListener('dblclick', function () { if (hasSheet(id)) go(null, null, null, id); });
    });
  });

  function markSelected(section, id) {
    Array.prototype.forEach.call(document.querySelectorAll('.selected'), function (element) {
      element.classList.remove('selected');
    });
    if (!section) return;
    Array.prototype.forEach.call(document.querySelectorAll('g.block, g.stream, button.item'), function (element) {
      var kind = element.tagName.toLowerCase() === 'button' ? element.getAttribute('data-section')
        : element.classList.contains('block') ? 'blocks' : 'streams';
      if (kind === section && element.getAttribute('data-id') === id) element.classList.add('selected');
    });
  }

  // ---- Tables ----

  // A table of `columns` (headings) and `rows` (lists of texts), sortable by each column: a
  // click on a heading sorts by it, a second click the other way; numbers sort as numbers.
  function sortableTable(className, columns, rows, decorate) {
    var table = make('table', className);
    var head = table.createTHead().insertRow();
    var body = table.createTBody();
    var order = rows.map(function (row, i) { return i; });
    function fill() {
      clear(body);
      order.forEach(function (i) {
        var tr = body.insertRow();
        rows[i].forEach(function (text, c) {
          var td = tr.insertCell();
          td.className = columns[c].className || '';
          if (text instanceof Node) td.appendChild(text); else td.textContent = text === null ? '' : String(text);
        });
        if (decorate) decorate(tr, i);
      });
    }
    function key(row, c) {
      var text = rows[row][c] instanceof Node ? rows[row][c].textContent : String(rows[row][c] === null ? '' : rows[row][c]);
      return text;
    }
    function compare(a, b, c) {
      var x = key(a, c), y = key(b, c);
      var nx = x.trim() === '' ? NaN : Number(x), ny = y.trim() === '' ? NaN : Number(y);
      if (isFinite(nx) && isFinite(ny)) return nx - ny || a - b;
      if (isFinite(nx) !== isFinite(ny)) return isFinite(nx) ? -1 : 1;
      return (x < y ? -1 : x > y ? 1 : 0) || a - b;
    }
    columns.forEach(function (column, c) {
      var th = make('th');
      th.scope = 'col';
      var button = make('button', null, column.title);
      button.type = 'button';
      button.addEventListener('click', function () {
        var descending = th.getAttribute('aria-sort') === 'ascending';
        Array.prototype.forEach.call(head.cells, function (cell) { cell.removeAttribute('aria-sort'); });
        th.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
        order.sort(function (a, b) { return descending ? compare(b, a, c) : compare(a, b, c); });
        fill();
      });
      th.appendChild(button);
      head.appendChild(th);
    });
    fill();
    return table;
  }

  var RESULT_COLUMNS = [
    { title: 'name' }, { title: 'value', className: 'value' }, { title: 'units' }, { title: 'component' }
  ];

  function resultsTable(item, key) {
    var rows = (item.results || []).map(function (entry) {
      return [entry[0], entry[1], entry[2], entry[3]];
    });
    return sortableTable('results', RESULT_COLUMNS, rows, function (tr, i) {
      if (key !== null && rows[i][0] === key) tr.className = 'found';
    });
  }

  function streamLink(id) {
    return itemOf('streams', id) ? itemButton('streams', id) : document.createTextNode(id);
  }

  function blockLink(id) {
    return itemOf('blocks', id) ? itemButton('blocks', id) : document.createTextNode(id);
  }

  function blockConnections(item) {
    if (!Array.isArray(item.connectivity)) return make('p', 'none', 'The reader answered no connectivity.');
    if (item.connectivity.length === 0) return make('p', 'none', 'No streams are connected.');
    var rows = item.connectivity.map(function (c) {
      return [streamLink(c[0]), c[1], c[2] === true ? 'in' : 'out', c[3]];
    });
    return sortableTable('connectivity', [{ title: 'stream' }, { title: 'type' }, { title: 'direction' },
      { title: 'port' }], rows);
  }

  function streamConnections(id) {
    var rows = (streamEnds[id] || []).map(function (end) {
      return [blockLink(end.block), end.inlet ? 'enters it' : 'leaves it', end.port];
    });
    (data.sheet_connections || []).forEach(function (pair) {
      if (pair[0] === id) rows.push([streamLink(pair[1]), 'continues as', 'sheet connection']);
      if (pair[1] === id) rows.push([streamLink(pair[0]), 'continues from', 'sheet connection']);
    });
    if (rows.length === 0) return make('p', 'none', 'No block lists this stream.');
    return sortableTable('connectivity', [{ title: 'item' }, { title: 'the stream' }, { title: 'port' }], rows);
  }

  // ---- The details of one item ----

  function showDetails(section, id, key) {
    var details = document.getElementById('details');
    clear(details);
    var item = itemOf(section, id);
    if (!item) {
      details.appendChild(make('p', 'hint', 'The run lists no ' + NOUN[section].toLowerCase() + ' ' + id + '.'));
      return;
    }
    var title = make('h2', null, NOUN[section] + ' ');
    title.appendChild(make('span', 'id', id));
    details.appendChild(title);
    var facts = [];
    if (section === 'blocks') facts.push('type ' + (item.type || '?'), 'flowsheet ' + ownSheet(id));
    if (section === 'streams') facts.push('flowsheet ' + ownSheet(id), (data.stream_kinds || {})[id] || 'MATERIAL');
    if (section === 'components' && item.alias) facts.push('alias ' + item.alias);
    if (facts.length) details.appendChild(make('p', 'facts', facts.join(' \u00B7 ')));
    if (section === 'blocks' && hasSheet(id)) {
      var open = make('button', 'open', 'Open its flowsheet ' + id);
      open.type = 'button';
      open.id = 'open-flowsheet';
      open.addEventListener('click', function () { go(null, null, null, id); });
      details.appendChild(open);
    }
    var count = Array.isArray(item.results) ? item.results.length : null;
    details.appendChild(make('h3', null, count === null ? 'Results' : 'Results (' + count + ')'));
    if (count === null) details.appendChild(make('p', 'none', 'The reader answered no results.'));
    else if (count === 0) details.appendChild(make('p', 'none', 'No results.'));
    else details.appendChild(resultsTable(item, key));
    if (section !== 'components') {
      details.appendChild(make('h3', null, 'Connections'));
      details.appendChild(section === 'blocks' ? blockConnections(item) : streamConnections(id));
    }
    if (key !== null) {
      var found = details.querySelector('tr.found');
      if (found && found.scrollIntoView) found.scrollIntoView({ block: 'nearest' });
    }
  }

  // ---- Lists of the items ----

  function buildLists() {
    var lists = document.getElementById('item-lists');
    [['blocks', 'Blocks'], ['streams', 'Streams']].forEach(function (pair) {
      var section = pair[0];
      lists.appendChild(make('h2', null, pair[1]));
      var bySheet = {};
      var order = [];
      (data[section] || []).forEach(function (item) {
        var sheet = ownSheet(item.id);
        if (!bySheet[sheet]) { bySheet[sheet] = []; order.push(sheet); }
        bySheet[sheet].push(item);
      });
      if (order.length === 0) lists.appendChild(make('p', 'none', 'None.'));
      order.forEach(function (sheet) {
        lists.appendChild(make('h3', null, sheet));
        var list = make('ul', section + '-list');
        bySheet[sheet].forEach(function (item) {
          var li = make('li');
          li.appendChild(itemButton(section, item.id, section === 'blocks' ? item.type : null));
          list.appendChild(li);
        });
        lists.appendChild(list);
      });
    });
  }

  function buildComponents() {
    var section = document.getElementById('components');
    var components = data.components || [];
    if (components.length === 0) { section.appendChild(make('p', 'none', 'The run lists no components.')); return; }
    var rows = components.map(function (c) {
      return [itemButton('components', c.id), c.alias, Array.isArray(c.results) ? c.results.length : ''];
    });
    section.appendChild(sortableTable('component-table', [{ title: 'component' }, { title: 'alias' },
      { title: 'results' }], rows));
  }

  function buildMessages() {
    var messages = document.getElementById('messages');
    var shown = data.messages || [];
    if (shown.length === 0) messages.appendChild(make('p', 'none', 'The component showed no messages.'));
    else messages.appendChild(sortableTable('message-table', [{ title: 'message' }, { title: 'icon' }],
      shown.map(function (m) { return [m.text, m.icon]; })));
    var errors = document.getElementById('errors');
    var failed = data.errors || [];
    if (failed.length === 0) errors.appendChild(make('p', 'none', 'Every call answered.'));
    else errors.appendChild(sortableTable('error-table', [{ title: 'call' }, { title: 'item' }, { title: 'why' }],
      failed.map(function (e) { return [e.call, e.id, e.description]; })));
  }

  // ---- Search over keys and IDs ----

  function search(text) {
    var list = document.getElementById('search-results');
    clear(list);
    var wanted = text.trim().toLowerCase();
    if (wanted === '') return;
    var found = 0;
    function add(section, id, key, what) {
      if (found++ >= MOST_FOUND) return;
      var li = make('li');
      var button = make('button', 'item found-item', id);
      button.type = 'button';
      button.setAttribute('data-section', section);
      button.setAttribute('data-id', id);
      if (key !== null) button.setAttribute('data-key', key);
      button.appendChild(make('span', 'what', what));
      button.addEventListener('click', function () { go(section, id, key); });
      li.appendChild(button);
      list.appendChild(li);
    }
    SECTIONS.forEach(function (section) {
      (data[section] || []).forEach(function (item) {
        if (item.id.toLowerCase().indexOf(wanted) >= 0) add(section, item.id, null, NOUN[section].toLowerCase());
      });
    });
    SECTIONS.forEach(function (section) {
      (data[section] || []).forEach(function (item) {
        var seen = {};
        (item.results || []).forEach(function (entry) {
          var key = entry[0];
          if (typeof key !== 'string' || seen[key] || key.toLowerCase().indexOf(wanted) < 0) return;
          seen[key] = true;
          add(section, item.id, key, key);
        });
      });
    });
    if (found === 0) list.appendChild(make('li', 'none', 'Nothing found.'));
    else if (found > MOST_FOUND) list.appendChild(make('li', 'none', (found - MOST_FOUND) + ' more; type more of it.'));
  }

  // ---- State in the address: #sheet=NAME&section=S&id=ID&key=K ----

  function go(section, id, key, sheet) {
    var target = sheet || (section && section !== 'components' && hasSheet(ownSheet(id)) ? ownSheet(id) : currentSheet);
    var parts = [];
    if (target) parts.push('sheet=' + encodeURIComponent(target));
    if (section) parts.push('section=' + encodeURIComponent(section), 'id=' + encodeURIComponent(id));
    if (section && key !== null && key !== undefined) parts.push('key=' + encodeURIComponent(key));
    var hash = '#' + parts.join('&');
    if (location.hash === hash) apply(); else location.hash = hash;
  }

  function apply() {
    var state = {};
    location.hash.replace(/^#/, '').split('&').forEach(function (part) {
      var at = part.indexOf('=');
      if (at > 0) {
        try { state[part.slice(0, at)] = decodeURIComponent(part.slice(at + 1)); } catch (e) { /* a hand-made address */ }
      }
    });
    if (drawn) showSheet(state.sheet && hasSheet(state.sheet) ? state.sheet : currentSheet || (hasSheet('Main') ? 'Main' : Object.keys(sheets)[0]));
    if (state.section && SECTIONS.indexOf(state.section) >= 0 && typeof state.id === 'string') {
      showDetails(state.section, state.id, state.key === undefined ? null : state.key);
      markSelected(state.section, state.id);
    } else {
      markSelected(null, null);
    }
    // The address whose state the page now shows: a reader of the page (a test) can tell that
    // the hashchange a click set off has been handled.
    document.body.setAttribute('data-shown', location.hash);
  }

  buildLists();
  buildComponents();
  buildMessages();
  document.getElementById('no-drawing').hidden = drawn;
  document.getElementById('breadcrumb').hidden = !drawn;
  var box = document.getElementById('search');
  box.addEventListener('input', function () { search(box.value); });
  window.addEventListener('hashchange', apply);
  apply();
  document.body.setAttribute('data-ready', 'true');
})();
